/*
 * Checks how Zentrel turns stored parameter values into its cooked members and what OnReset clears
 * or keeps. Instances come from the harness in three states: only constructed, initialized
 * (MakeInitialized), or prepared to process (MakeRunning). SetParam stores a value and lets the
 * plug-in hear it, while Param::Set stores it silently, so a test can pick the moment
 * OnParamChange runs. Reset tests let one instance process loud noise, reset it, and then compare
 * its output on identical input with a new instance that has the same settings.
 */
#include "PluginHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace plugtest;

namespace
{
using Cooked = Zentrel::CookedValues;

// Every declared parameter away from its default, stored without notification.
void StoreNonDefaultsSilently(Zentrel& plug)
{
  // Indexed by parameter number, every entry is away from its default, and Set does not notify.
  // The cooked members therefore keep their defaults until OnParamChange runs for each index.
  const double values[kNumParams] = {-30, 4.5, 6.5, 250, 2.5, 40, 0.5, 4, 0, 1};
  for (int i = 0; i < kNumParams; ++i)
    plug.GetParam(i)->Set(values[i]);
}

// A running instance that has compressed loud noise, so every block carries state.
std::unique_ptr<Zentrel> AfterLoudNoise(double sampleRate, const std::function<void(Zentrel&)>& apply)
{
  // Time constant 4, -6 dB input gain (cooked +6 dB through the +12 dB offset) and threshold 5
  // (cooked 10) make the noise compress. Callers set up their fresh instances with these same
  // three values.
  auto plug = MakeRunning(sampleRate);
  SetParam(*plug, kTimeConstant, 4);
  SetParam(*plug, kInputGain, -6);
  SetParam(*plug, kThreshold, 5);
  // The extra settings are applied after the shared ones, so a caller can add to them or override
  // them.
  apply(*plug);
  Buffers buffers = Buffers::StereoNoise(3000, 0.9, 0.7, 1);
  // The third and fourth inputs get their own noise so that no input channel is silent.
  buffers.in[2] = Noise(3000, 0.9, 3);
  buffers.in[3] = Noise(3000, 0.9, 4);
  buffers.ProcessAll(*plug, 256);
  return plug;
}

// The seeds are fixed and the input is the same on every call, so outputs from two instances can
// be compared exactly. Blocks of 300 frames differ from the 256-frame blocks used in
// AfterLoudNoise.
std::vector<std::vector<double>> RenderNoise(Zentrel& plug)
{
  Buffers buffers = Buffers::StereoNoise(3000, 0.8, 0.5, 7);
  buffers.in[2] = Noise(3000, 0.9, 8);
  buffers.in[3] = Noise(3000, 0.9, 9);
  buffers.ProcessAll(plug, 300);
  return buffers.out;
}
} // namespace

// Without Initialize no cooking has run, so every member is zero, even bypass, whose cooked
// default is 1.
TEST(ZentrelCooking, MembersAreZeroUntilTheParametersAreApplied)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  EXPECT_EQ(plug->GetCookedValues(), (Cooked{0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ZentrelCooking, InitializeCooksTheDefaults)
{
  const Cooked cooked = MakeInitialized()->GetCookedValues();
  // 0.501187 is -6 dB. The default input gain cooks 12 dB above its stored value.
  EXPECT_NEAR(cooked.inputGain, 0.501187, 1e-6);
  EXPECT_EQ(cooked.inputGain, std::exp(-6.0 * kDecibelFactor));
  EXPECT_EQ(cooked.outputGain, 1.0);
  EXPECT_EQ(cooked.threshold, 0.0);
  EXPECT_EQ(cooked.dcThreshold, 0.25);
  EXPECT_EQ(cooked.sidechainFreq, 0.0);
  EXPECT_EQ(cooked.mix, 1.0);
  EXPECT_EQ(cooked.timeConstant, 0);
  EXPECT_EQ(cooked.bypass, 1);
  EXPECT_EQ(cooked.externalSidechain, 0);
}

// The input gain cooks with a +12 dB offset: -12 gives exactly 1.0, 0 gives +12 dB (3.981) and -96
// gives -84 dB. kDecibelFactor differs slightly from ln(10)/20, so +20 dB gives 9.9999999999995
// rather than 10.
TEST(ZentrelCooking, GainsUseTheLiteralDecibelFactor)
{
  const double ln10Over20 = std::log(10.0) / 20.0;
  auto plug = MakeInitialized();
  const auto inputGain = [&](double dB) {
    SetParam(*plug, kInputGain, dB);
    return plug->GetCookedValues().inputGain;
  };
  const auto outputGain = [&](double dB) {
    SetParam(*plug, kOutput, dB);
    return plug->GetCookedValues().outputGain;
  };

  EXPECT_EQ(inputGain(-12), 1.0);
  EXPECT_NEAR(inputGain(-18), 0.501187, 1e-6);
  EXPECT_NEAR(inputGain(0), 3.981072, 1e-6);
  EXPECT_NEAR(inputGain(-96), 6.3096e-5, 1e-9);

  EXPECT_EQ(outputGain(0), 1.0);
  EXPECT_NEAR(outputGain(20), 9.9999999999995, 1e-13);
  EXPECT_NE(outputGain(20), std::exp(20 * ln10Over20));
  EXPECT_DOUBLE_EQ(outputGain(-20), 0.10000000000000456);
  EXPECT_NE(outputGain(-20), std::exp(-20 * ln10Over20));
}

// Threshold doubles, DC threshold divides by 20, mix divides percent by 100, and the sidechain
// frequency passes through unchanged. The member pointer selects which cooked field each case
// checks.
TEST(ZentrelCooking, LinearRules)
{
  struct Case
  {
    int idx;
    double value;
    double Cooked::*member;
    double cooked;
  };
  const Case cases[] = {
    {kThreshold, 10, &Cooked::threshold, 20},         {kThreshold, 2.5, &Cooked::threshold, 5},
    {kDCThreshold, 5, &Cooked::dcThreshold, 0.25},    {kDCThreshold, 10, &Cooked::dcThreshold, 0.5},
    {kMix, 100, &Cooked::mix, 1},                     {kMix, 0, &Cooked::mix, 0},
    {kMix, 25, &Cooked::mix, 0.25},                   {kSidechainFilter, 440, &Cooked::sidechainFreq, 440},
  };
  auto plug = MakeInitialized();
  for (const Case& c : cases)
  {
    SetParam(*plug, c.idx, c.value);
    EXPECT_EQ(plug->GetCookedValues().*(c.member), c.cooked) << "index " << c.idx << " value " << c.value;
  }
}

TEST(ZentrelCooking, SelectorsTruncateTowardZero)
{
  // Declared continuous here so that a fraction reaches the cooking rule.
  auto plug = MakeInitialized();
  // The step of 0.1 stops SetParam from rounding to an integer, so 2.9 reaches the cooking rule
  // and becomes 2, and 0.9 becomes 0.
  plug->GetParam(kTimeConstant)->InitDouble("Time Constant", 0, 0, 5, 0.1);
  plug->GetParam(kBypass)->InitDouble("Bypass", 1, 0, 1, 0.1);
  plug->GetParam(kExternalSidechain)->InitDouble("External Sidechain", 0, 0, 1, 0.1);
  SetParam(*plug, kTimeConstant, 2.9);
  SetParam(*plug, kBypass, 0.9);
  SetParam(*plug, kExternalSidechain, 0.9);
  Cooked cooked = plug->GetCookedValues();
  EXPECT_EQ(cooked.timeConstant, 2);
  EXPECT_EQ(cooked.bypass, 0);
  EXPECT_EQ(cooked.externalSidechain, 0);
  SetParam(*plug, kTimeConstant, 5);
  SetParam(*plug, kBypass, 1);
  cooked = plug->GetCookedValues();
  EXPECT_EQ(cooked.timeConstant, 5);
  EXPECT_EQ(cooked.bypass, 1);
}

// expected accumulates: after each index only that member may change, e.g. threshold 4.5 becomes 9
// and DC threshold 2.5 becomes 0.125. The earlier members must keep their new values.
TEST(ZentrelCooking, EachIndexWritesOnlyItsOwnMember)
{
  auto plug = MakeInitialized();
  StoreNonDefaultsSilently(*plug);
  Cooked expected = plug->GetCookedValues();
  for (int idx = 0; idx < kNumParams; ++idx)
  {
    plug->OnParamChange(idx);
    switch (idx)
    {
    case kInputGain: expected.inputGain = std::exp(-18 * kDecibelFactor); break;
    case kThreshold: expected.threshold = 9.0; break;
    case kOutput: expected.outputGain = std::exp(6.5 * kDecibelFactor); break;
    case kSidechainFilter: expected.sidechainFreq = 250; break;
    case kDCThreshold: expected.dcThreshold = 0.125; break;
    case kMix: expected.mix = 0.4; break;
    case kTimeConstant: expected.timeConstant = 4; break;
    case kBypass: expected.bypass = 0; break;
    case kExternalSidechain: expected.externalSidechain = 1; break;
    default: break;
    }
    EXPECT_EQ(plug->GetCookedValues(), expected) << "after index " << idx;
  }
}

TEST(ZentrelCooking, MeterAndOutOfRangeIndicesChangeNothing)
{
  auto plug = MakeInitialized();
  StoreNonDefaultsSilently(*plug);
  const Cooked before = plug->GetCookedValues();
  // The meter index, kNumParams, -1 and 1000 are each sent through both OnParamChange overloads.
  // The kUI source with offset -1 must leave the cooked values untouched as well.
  for (int idx : {static_cast<int>(kMeter), static_cast<int>(kNumParams), -1, 1000})
  {
    plug->OnParamChange(idx);
    plug->OnParamChange(idx, kUI, -1);
    EXPECT_EQ(plug->GetCookedValues(), before) << "index " << idx;
  }
}

TEST(ZentrelReset, StartsTheWetPathOverAsInANewInstance)
{
  // Mix 100 % hides the dry delay: after a reset the compressor envelopes, the convolutions and the
  // DC blockers start from nothing, so the output is a new instance's, also at a new rate.
  const auto noChange = [](Zentrel&) {};
  for (double rate : {44100.0, 96000.0})
  {
    SCOPED_TRACE(rate);
    auto fresh = MakeRunning(rate);
    SetParam(*fresh, kTimeConstant, 4);
    SetParam(*fresh, kInputGain, -6);
    SetParam(*fresh, kThreshold, 5);
    // The reset instance has processed noise at 44.1 kHz, while fresh has processed nothing.
    auto reset = AfterLoudNoise(44100.0, noChange);
    // Here the reset comes only from SetupProcessing, with the same rate or a new one, and no
    // OnReset call. Equal output shows that preparing again clears the wet path's state.
    reset->SetupProcessing(rate, 512);
    EXPECT_EQ(RenderNoise(*reset), RenderNoise(*fresh));
  }
}

TEST(ZentrelReset, KeepsTheSidechainFilterState)
{
  // With the external key filtered, the filter's memory of the key before the reset still shapes the
  // first frames after it.
  const auto filteredKey = [](Zentrel& p) {
    SetParam(p, kExternalSidechain, 1);
    SetParam(p, kSidechainFilter, 300);
  };
  auto fresh = MakeRunning(44100.0);
  SetParam(*fresh, kTimeConstant, 4);
  SetParam(*fresh, kInputGain, -6);
  SetParam(*fresh, kThreshold, 5);
  filteredKey(*fresh);
  // Unlike the other reset tests, this one expects different output. Filter memory carried across
  // OnReset is what makes the two instances diverge.
  auto reset = AfterLoudNoise(44100.0, filteredKey);
  reset->OnReset();
  EXPECT_NE(RenderNoise(*reset), RenderNoise(*fresh));
}

TEST(ZentrelReset, ReplaysTheDryDelayMemoryInSlotOrder)
{
  // 100 frames leave the line at slot 36; after the reset it reads slots 0 to 63 first: the frames
  // 64 to 99, then 36 to 63. Mix 0 % makes the output that dry signal through the DC blocker.
  constexpr double rate = 44100.0;
  auto plug = MakeRunning(rate);
  SetParam(*plug, kMix, 0);
  Buffers before = Buffers::StereoNoise(100, 0.9, 0.9, 40);
  before.ProcessAll(*plug);
  plug->OnReset();
  Buffers after(200);
  after.ProcessAll(*plug);

  std::vector<double> dry;
  for (int i = 64; i < 100; ++i)
    dry.push_back(before.in[0][static_cast<size_t>(i)]);
  for (int i = 36; i < 64; ++i)
    dry.push_back(before.in[0][static_cast<size_t>(i)]);
  // The 200-frame block after the reset has silent input, so after the 64 replayed slots the dry
  // signal is zeros.
  dry.resize(200, 0.0);
  // A newly prepared float blocker must match the output exactly, which shows that the plug-in's
  // DC blocker also starts over at the reset.
  DCBlocker blocker;
  blocker.prepare(static_cast<float>(rate));
  for (size_t i = 0; i < dry.size(); ++i)
    ASSERT_EQ(after.out[0][i], static_cast<double>(blocker.process(static_cast<float>(dry[i])))) << "frame " << i;
}

TEST(ZentrelReset, LeavesTheMeterAndTheCookedValues)
{
  auto plug = AfterLoudNoise(48000.0, [](Zentrel&) {});
  MeterReading meter(*plug);
  const double shown = meter.Read();
  const Cooked cooked = plug->GetCookedValues();
  // Compressed noise keeps the meter below 0.9, so an unchanged reading is not simply a value at
  // the top of the range.
  ASSERT_LT(shown, 0.9);

  plug->OnReset();
  Buffers none(1);
  // A block of zero frames gives the plug-in a processing call that carries no audio.
  none.Process(*plug, 0, 0);

  EXPECT_EQ(meter.Read(), shown);
  EXPECT_EQ(plug->GetCookedValues(), cooked);
}

// Both instances processed the same noise, so a second reset must add nothing to the first: output
// and meter must match.
TEST(ZentrelReset, TwoResetsLeaveTheStateOfOne)
{
  const auto filteredKey = [](Zentrel& p) { SetParam(p, kSidechainFilter, 150); };
  auto once = AfterLoudNoise(44100.0, filteredKey);
  auto twice = AfterLoudNoise(44100.0, filteredKey);
  once->OnReset();
  twice->OnReset();
  twice->OnReset();
  EXPECT_EQ(RenderNoise(*once), RenderNoise(*twice));
  MeterReading meterOnce(*once);
  MeterReading meterTwice(*twice);
  EXPECT_EQ(meterOnce.Read(), meterTwice.Read());
}
