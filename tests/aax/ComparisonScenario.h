#pragma once

// One rendering scenario shared by the AAX test and the headless reference
// program: layout, parameter settings and the float input signal.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace aaxtest
{
struct Scenario
{
  std::string name;
  int numMainChannels;  // 1 or 2; outputs match
  bool withSideChain;   // a mono side-chain signal
  std::vector<std::pair<int, double>> normalizedSettings;  // parameter index, normalised value
};

constexpr double kScenarioSampleRate = 48000.0;
constexpr int kScenarioBlock = 512;
constexpr int kScenarioBlocks = 12;
constexpr int kScenarioFrames = kScenarioBlock * kScenarioBlocks;

// Indices as the plug-in numbers its parameters.
inline const std::vector<Scenario>& Scenarios()
{
  static const std::vector<Scenario> scenarios = {
    // External key on a mono side chain, with the sidechain filter, a high threshold and a slow time constant.
    {"stereo-sidechain", 2, true, {{9, 1.0}, {3, 0.1}, {1, 0.7}, {7, 0.6}, {0, 0.9}, {5, 0.8}}},
    // Internal key, mono layout, output gain raised.
    {"mono", 1, false, {{1, 0.5}, {2, 0.7}, {4, 0.3}}},
  };
  return scenarios;
}

inline const Scenario* FindScenario(const char* name)
{
  for (const Scenario& scenario : Scenarios())
  {
    if (scenario.name == name)
      return &scenario;
  }
  return nullptr;
}

// Channel 0 and 1: main left and right; channel 2: the side chain, in bursts.
inline float ScenarioSample(int channel, int frame)
{
  const double t = frame / kScenarioSampleRate;
  const double pi = 3.14159265358979323846;
  switch (channel)
  {
    case 0: return static_cast<float>(0.5 * std::sin(2.0 * pi * 220.0 * t));
    case 1: return static_cast<float>(0.3 * std::sin(2.0 * pi * 330.0 * t + 0.5));
    default: return static_cast<float>(((frame / 1500) % 2 == 0 ? 0.9 : 0.05) * std::sin(2.0 * pi * 110.0 * t));
  }
}
} // namespace aaxtest
