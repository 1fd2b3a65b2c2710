// What the user hears when the input or the settings go to extremes: Input Gain automation while
// audio runs, silence at low Input Gain, non-finite and huge input samples, a reset after a fault.

#include "ChainRender.h"
#include "PluginHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <functional>
#include <limits>
#include <string>

using namespace plugtest;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Settings that reach every parameter's ends and every time constant: plain values by index.
struct Values
{
  const char* name;
  std::vector<std::pair<int, double>> values;

  void ApplyTo(Zentrel& plug) const
  {
    for (const auto& [paramIdx, value] : values)
      SetParam(plug, paramIdx, value);
  }
};

const Values kSettingsAcrossTheRanges[] = {
  {"defaults", {}},
  {"input gain 0, threshold 10, DC threshold 0, 0.2ms - 0.8sec",
   {{kInputGain, 0}, {kThreshold, 10}, {kDCThreshold, 0}, {kTimeConstant, 1}}},
  {"input gain -96, DC threshold 10, 0.4ms - 2sec", {{kInputGain, -96}, {kDCThreshold, 10}, {kTimeConstant, 2}}},
  {"output +20, mix 50, 0.8ms - 5sec", {{kOutput, 20}, {kMix, 50}, {kTimeConstant, 3}}},
  {"mix 0, output -20", {{kMix, 0}, {kOutput, -20}}},
  {"bypass 0", {{kBypass, 0}}},
  {"internal key filtered at 1000 Hz, input gain 0, 0.2ms - Auto",
   {{kSidechainFilter, 1000}, {kTimeConstant, 4}, {kInputGain, 0}}},
  {"external key filtered at 1000 Hz, threshold 10, 0.4ms - Auto",
   {{kExternalSidechain, 1}, {kSidechainFilter, 1000}, {kTimeConstant, 5}, {kThreshold, 10}}},
  {"external key unfiltered, threshold 10, DC threshold 0",
   {{kExternalSidechain, 1}, {kThreshold, 10}, {kDCThreshold, 0}}},
};

// The two outputs of a render through the 32-bit path (the framework converts to double and back).
std::array<std::vector<float>, 2> RenderFloat(Zentrel& plug, const std::vector<std::vector<double>>& in)
{
  std::array<std::vector<float>, 4> inFloat;
  for (size_t c = 0; c < 4; ++c)
    inFloat[c].assign(in[c].begin(), in[c].end());
  std::array<std::vector<float>, 2> out{std::vector<float>(in[0].size()), std::vector<float>(in[0].size())};
  chainrenders::ProcessInBlocks(plug, inFloat, out, 512);
  return out;
}
} // namespace

// Plants values in the state that OnReset keeps (the dry delays' memory, the sidechain filters, the
// meter ballistics); no input can put a non-finite value there.
struct ZentrelStateProbe
{
  static void PlantInDryDelays(Zentrel& plug, int slot, double value)
  {
    plug.mDryDelayL.memory[slot] = value;
    plug.mDryDelayR.memory[slot] = value;
  }
  static void PlantInSidechainFilters(Zentrel& plug, double value)
  {
    for (Biquad* filter : {&plug.mSidechainHPL, &plug.mSidechainHPR})
    {
      filter->z1 = value;
      filter->z2 = value;
    }
  }
  static void PlantInMeter(Zentrel& plug, double value) { plug.mVU.value = value; }
};

TEST(ZentrelInputGain, AStepWhileAudioRunsNeverRaisesThePeakAboveTwiceTheInputPeak)
{
  // Noise at peak 0.25 for a second at one Input Gain, then half a second at another.
  constexpr double kInputPeak = 0.25;
  const std::pair<double, double> steps[] = {{0, -96}, {-18, -60}, {-96, 0}, {-60, -18}, {0, -18}, {-18, 0}};
  const Values settings[] = {
    {"defaults", {}},
    {"threshold 10, auto release", {{kThreshold, 10}, {kTimeConstant, 5}}},
    {"mix 50", {{kMix, 50}}},
  };
  for (const Values& setting : settings)
    for (const auto& [from, to] : steps)
    {
      SCOPED_TRACE(std::string(setting.name) + ": " + std::to_string(from) + " -> " + std::to_string(to) + " dB");
      auto plug = MakeRunning(44100.0);
      setting.ApplyTo(*plug);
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

TEST(ZentrelNonFiniteInput, OneSampleSoundsAsSilenceInItsPlace)
{
  // A NaN or infinity in any input, through either sample format: the output stays finite and is
  // exactly the output for 0.0 at that frame.
  for (const Values& setting : kSettingsAcrossTheRanges)
    for (double bad : {kNaN, kInf, -kInf})
      for (int channel = 0; channel < 4; ++channel)
        for (bool floatSamples : {false, true})
        {
          SCOPED_TRACE(testing::Message() << setting.name << ", " << bad << " in input " << channel
                                          << (floatSamples ? ", 32-bit" : ", 64-bit"));
          Buffers clean = Buffers::StereoNoise(3000, 0.8, 0.6, 70);
          clean.in[2] = Noise(3000, 0.9, 72);
          clean.in[3] = Noise(3000, 0.9, 73);
          clean.in[static_cast<size_t>(channel)][1000] = 0.0;
          Buffers poisoned = clean;
          poisoned.in[static_cast<size_t>(channel)][1000] = bad;
          auto cleanPlug = MakeRunning(44100.0);
          auto poisonedPlug = MakeRunning(44100.0);
          setting.ApplyTo(*cleanPlug);
          setting.ApplyTo(*poisonedPlug);
          if (floatSamples)
          {
            EXPECT_EQ(RenderFloat(*poisonedPlug, poisoned.in), RenderFloat(*cleanPlug, clean.in));
            continue;
          }
          clean.ProcessAll(*cleanPlug);
          poisoned.ProcessAll(*poisonedPlug);
          ASSERT_TRUE(AllFinite(poisoned.out[0]) && AllFinite(poisoned.out[1]));
          EXPECT_EQ(poisoned.out, clean.out);
        }
}

TEST(ZentrelHugeInput, FiniteInIsFiniteOutAtEverySetting)
{
  // Full-scale extremes of each sample format on all four inputs, then ordinary noise.
  struct Shape
  {
    const char* name;
    std::function<double(int frame, double noise)> sign;
  };
  const Shape shapes[] = {
    {"random signs", [](int, double noise) { return noise < 0 ? -1.0 : 1.0; }},
    {"alternating signs", [](int frame, double) { return frame % 2 == 0 ? 1.0 : -1.0; }},
    {"constant", [](int, double) { return 1.0; }},
  };
  constexpr int kHuge = 4096;
  constexpr int kFrames = kHuge + 4096;
  for (double rate : {44100.0, 8000.0})
    for (const Values& setting : kSettingsAcrossTheRanges)
      for (const Shape& shape : shapes)
        for (double peak : {static_cast<double>(FLT_MAX), 1e300, DBL_MAX})
        {
          SCOPED_TRACE(testing::Message() << rate << " Hz, " << setting.name << ", " << shape.name << " at " << peak);
          Buffers buffers(kFrames);
          for (int c = 0; c < 4; ++c)
          {
            const std::vector<double> noise = Noise(kFrames, 1.0, 80u + static_cast<std::uint32_t>(c));
            for (int i = 0; i < kFrames; ++i)
              buffers.in[static_cast<size_t>(c)][static_cast<size_t>(i)] =
                i < kHuge ? peak * shape.sign(i, noise[static_cast<size_t>(i)]) : 0.5 * noise[static_cast<size_t>(i)];
          }
          auto plug = MakeRunning(rate);
          setting.ApplyTo(*plug);
          if (peak == FLT_MAX)
          {
            const auto out = RenderFloat(*plug, buffers.in);
            EXPECT_TRUE(AllFinite(out[0]) && AllFinite(out[1]));
            continue;
          }
          buffers.ProcessAll(*plug);
          EXPECT_TRUE(AllFinite(buffers.out[0]) && AllFinite(buffers.out[1]));
        }
}

TEST(ZentrelReset, ClearsNonFiniteValuesFromTheStateItKeeps)
{
  // With mix 100 % the dry delays are not heard: once the planted filter state is cleared the
  // output is a new instance's, and the meter shows a finite value again.
  for (double bad : {kNaN, kInf, -kInf})
  {
    SCOPED_TRACE(bad);
    const auto filteredKey = [](Zentrel& p) {
      SetParam(p, kExternalSidechain, 1);
      SetParam(p, kSidechainFilter, 200);
      SetParam(p, kThreshold, 5);
    };
    auto fresh = MakeRunning(44100.0);
    auto planted = MakeRunning(44100.0);
    filteredKey(*fresh);
    filteredKey(*planted);
    ZentrelStateProbe::PlantInSidechainFilters(*planted, bad);
    ZentrelStateProbe::PlantInMeter(*planted, bad);
    planted->OnReset();
    MeterReading meter(*planted);
    Buffers none(1);
    none.Process(*planted, 0, 0);
    EXPECT_TRUE(std::isfinite(meter.Read()));

    Buffers a = Buffers::StereoNoise(4000, 0.5, 0.5, 90);
    a.in[2] = Noise(4000, 0.9, 91);
    a.in[3] = Noise(4000, 0.9, 92);
    Buffers b = a;
    a.ProcessAll(*planted);
    b.ProcessAll(*fresh);
    EXPECT_EQ(a.out, b.out);
  }
}

TEST(ZentrelReset, ReplaysTheDryDelayMemoryWithNonFiniteSlotsAsSilence)
{
  // Mix 0 %: the 64 frames after a reset are the delay memory through the DC blocker.
  auto plug = MakeRunning(44100.0);
  SetParam(*plug, kMix, 0);
  ZentrelStateProbe::PlantInDryDelays(*plug, 5, kNaN);
  ZentrelStateProbe::PlantInDryDelays(*plug, 6, kInf);
  ZentrelStateProbe::PlantInDryDelays(*plug, 7, -kInf);
  ZentrelStateProbe::PlantInDryDelays(*plug, 8, 0.25);
  plug->OnReset();
  Buffers buffers(128);
  buffers.ProcessAll(*plug);

  DCBlocker blocker;
  blocker.prepare(44100.0f);
  for (int i = 0; i < 128; ++i)
  {
    const double expected = static_cast<double>(blocker.process(i == 8 ? 0.25f : 0.0f));
    ASSERT_EQ(buffers.out[0][static_cast<size_t>(i)], expected) << "frame " << i;
    ASSERT_EQ(buffers.out[1][static_cast<size_t>(i)], expected) << "frame " << i;
  }
}

TEST(ZentrelHugeInput, TheCompressorReleasesAgainAfterAFullScaleKey)
{
  // A tenth of a second of full-scale external key, then silence on the key: the gain recovers with
  // the 0.3 s release from wherever the key drove it, so after 40 s the output is uncompressed again.
  constexpr double rate = 8000.0;
  constexpr int kFrames = 40 * 8000;
  for (double filterHz : {0.0, 1000.0})
  {
    SCOPED_TRACE(filterHz);
    const auto levelAtTheEnd = [&](double keyPeak) {
      auto plug = MakeRunning(rate);
      SetParam(*plug, kExternalSidechain, 1);
      SetParam(*plug, kSidechainFilter, filterHz);
      Buffers buffers(kFrames);
      buffers.in[0] = Noise(kFrames, 0.1, 95);
      for (int i = 0; i < 800; ++i)
        buffers.in[2][static_cast<size_t>(i)] = i % 2 == 0 ? keyPeak : -keyPeak;
      buffers.ProcessAll(*plug);
      return RmsDb(buffers.out[0], kFrames - 8000);
    };
    const double uncompressed = levelAtTheEnd(0.0);
    EXPECT_NEAR(levelAtTheEnd(1e300), uncompressed, 0.5);
    EXPECT_NEAR(levelAtTheEnd(FLT_MAX), uncompressed, 0.5);
  }
}
