#pragma once

#include "IPlugHeadless.h"

#include <functional>
#include <string>
#include <vector>

// A small generic plug-in for the framework tests: it records every callback
// in one event log and runs whatever block function a test installs.
namespace testplug
{
enum EParams
{
  kGain = 0,       // double -96..0 dB, step 1
  kTrim,           // double -20..20 dB, step 0.1
  kMode,           // int 0..5 with six display texts
  kSwitch,         // int 0..1, default 1
  kUndeclared,     // never declared
  kNumParams
};

constexpr const char* kChannelIO = "1-1 1.1-1 1.2-1 1.2-2 2.1-1 2.1-2 2-2 2.2-2";

inline Config MakeConfig(const char* channelIO = kChannelIO, int latency = 64)
{
  return Config{kNumParams, 1, channelIO, "TestPlug", "TestPlug Product", "TestMaker", 0x00010203,
                0x54535431, 0x546D6B72, latency, false, false, false, true, 0, true, 815, 331,
                407, 1630, 662, 165, false, "org.example.testplug"};
}

struct Event
{
  std::string kind;  // "change", "ui", "host", "reset"
  int paramIdx;
  double value;      // parameter value (change), normalised value (host, ui from delegate)
  int source;        // EParamSource for "ui"; -1 otherwise
  bool operator==(const Event& other) const
  {
    return kind == other.kind && paramIdx == other.paramIdx && value == other.value && source == other.source;
  }
};

class TestPlug : public IPlugHeadless
{
public:
  using BlockFunc = std::function<void(double** inputs, double** outputs, int nFrames)>;

  explicit TestPlug(const Config& config = MakeConfig()) : IPlugHeadless(InstanceInfo{}, config)
  {
    GetParam(kGain)->InitDouble("Gain", -18., -96., 0., 1., "dB");
    GetParam(kTrim)->InitDouble("Trim", 0., -20., 20., 0.1, "dB");
    GetParam(kMode)->InitInt("Mode", 0, 0, 5);
    const char* modeTexts[] = {"zero", "one", "two", "three", "four", "five"};
    for (int i = 0; i < 6; ++i)
      GetParam(kMode)->SetDisplayText(i, modeTexts[i]);
    GetParam(kSwitch)->InitInt("Switch", 1, 0, 1);
  }

  void OnParamChange(int paramIdx) override
  {
    const IParam* param = GetParam(paramIdx);
    events.push_back({"change", paramIdx, param != nullptr ? param->Value() : 0.0, -1});
  }
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    events.push_back({"ui", paramIdx, 0.0, source});
  }
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override
  {
    events.push_back({"host", paramIdx, normalizedValue, -1});
  }
  void OnReset() override
  {
    events.push_back({"reset", -1, GetSampleRate(), -1});
  }
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    blockSizes.push_back(nFrames);
    lastInputs.assign(inputs, inputs + MaxNChannels(ERoute::kInput));
    lastOutputs.assign(outputs, outputs + MaxNChannels(ERoute::kOutput));
    if (block)
      block(inputs, outputs, nFrames);
  }

  BlockFunc block;
  std::vector<Event> events;
  std::vector<int> blockSizes;
  std::vector<double*> lastInputs;
  std::vector<double*> lastOutputs;
};
} // namespace testplug
