// What the user hears when the input or the settings go to extremes: Input Gain automation while
// audio runs, silence at low Input Gain.

#include "PluginHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace plugtest;

namespace
{
struct Setting
{
  const char* name;
  std::function<void(Zentrel&)> apply;
};
} // namespace

TEST(ZentrelInputGain, AStepWhileAudioRunsNeverRaisesThePeakAboveTwiceTheInputPeak)
{
  // Noise at peak 0.25 for a second at one Input Gain, then half a second at another.
  constexpr double kInputPeak = 0.25;
  const std::pair<double, double> steps[] = {{0, -96}, {-18, -60}, {-96, 0}, {-60, -18}, {0, -18}, {-18, 0}};
  const Setting settings[] = {
    {"defaults", [](Zentrel&) {}},
    {"threshold 10, auto release", [](Zentrel& p) { SetParam(p, kThreshold, 10); SetParam(p, kTimeConstant, 5); }},
    {"mix 50", [](Zentrel& p) { SetParam(p, kMix, 50); }},
  };
  for (const Setting& setting : settings)
    for (const auto& [from, to] : steps)
    {
      SCOPED_TRACE(std::string(setting.name) + ": " + std::to_string(from) + " -> " + std::to_string(to) + " dB");
      auto plug = MakeRunning(44100.0);
      setting.apply(*plug);
      SetParam(*plug, kInputGain, from);
      Buffers buffers = Buffers::StereoNoise(66150, kInputPeak, kInputPeak, 60);
      buffers.ProcessRange(*plug, 0, 44100);
      SetParam(*plug, kInputGain, to);
      buffers.ProcessRange(*plug, 44100, 66150);
      EXPECT_LE(PeakOf(buffers.out[0], 44100), 2 * kInputPeak);
      EXPECT_LE(PeakOf(buffers.out[1], 44100), 2 * kInputPeak);
    }
}

TEST(ZentrelSilence, SilenceInIsExactSilenceOutFromTheFirstFrame)
{
  // At start, after an Input Gain change and after a reset: no offset, no thump.
  for (double rate : {44100.0, 48000.0, 32000.0})
    for (double inputGain : {-96.0, -60.0, -18.0, 0.0})
      for (double mix : {100.0, 50.0, 0.0})
      {
        SCOPED_TRACE(testing::Message() << rate << " Hz, input gain " << inputGain << " dB, mix " << mix);
        auto plug = MakeRunning(rate);
        SetParam(*plug, kInputGain, inputGain);
        SetParam(*plug, kMix, mix);
        Buffers buffers(30000);
        buffers.ProcessRange(*plug, 0, 10000);
        SetParam(*plug, kInputGain, inputGain == -96.0 ? -18.0 : -96.0);
        buffers.ProcessRange(*plug, 10000, 20000);
        plug->OnReset();
        buffers.ProcessRange(*plug, 20000, 30000);
        EXPECT_EQ(PeakOf(buffers.out[0]), 0.0);
        EXPECT_EQ(PeakOf(buffers.out[1]), 0.0);
      }
}
