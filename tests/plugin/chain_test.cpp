#include "PluginHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

using namespace plugtest;

namespace
{
constexpr double kGain44k = 0.7498942093324601;

// One-frame blocks, so the chain values can be read after every frame.
void ForEachFrame(Zentrel& plug, Buffers& buffers, int nInputs, int nOutputs, const std::function<void(int)>& check)
{
  for (int i = 0; i < buffers.Frames(); ++i)
  {
    buffers.Process(plug, i, 1, nInputs, nOutputs);
    check(i);
  }
}

double RmsDb(const std::vector<double>& x, int from)
{
  double sum = 0.0;
  for (size_t i = static_cast<size_t>(from); i < x.size(); ++i)
    sum += x[i] * x[i];
  return 10.0 * std::log10(sum / static_cast<double>(x.size() - static_cast<size_t>(from)));
}

double SineLevelDb(double sampleRate)
{
  auto plug = MakeRunning(sampleRate);
  const int frames = static_cast<int>(sampleRate);
  Buffers buffers(frames);
  buffers.in[0] = Sine(frames, 0.1, 1000.0, sampleRate);
  buffers.in[1] = buffers.in[0];
  buffers.ProcessAll(*plug);
  return RmsDb(buffers.out[0], frames / 2);
}
} // namespace

TEST(ZentrelChain, FirstSixtyFourFramesAreSilentWithBypassOn)
{
  struct Setting
  {
    const char* name;
    std::function<void(Zentrel&)> apply;
  };
  const Setting settings[] = {
    {"defaults", [](Zentrel&) {}},
    {"mix 0", [](Zentrel& p) { SetParam(p, kMix, 0); }},
    {"mix 50, output +20", [](Zentrel& p) { SetParam(p, kMix, 50); SetParam(p, kOutput, 20); }},
    {"input gain 0 dB, threshold 10", [](Zentrel& p) { SetParam(p, kInputGain, 0); SetParam(p, kThreshold, 10); }},
    {"input gain -96 dB", [](Zentrel& p) { SetParam(p, kInputGain, -96); }},
    {"external key, filter 500", [](Zentrel& p) { SetParam(p, kExternalSidechain, 1); SetParam(p, kSidechainFilter, 500); }},
    {"auto release, DC threshold 0", [](Zentrel& p) { SetParam(p, kTimeConstant, 5); SetParam(p, kDCThreshold, 0); }},
  };
  struct Input
  {
    const char* name;
    double amplitude;
  };
  const Input inputs[] = {{"noise", 1.0}, {"loud noise", 1e6}, {"extreme noise", 1e300}};
  for (const Setting& setting : settings)
    for (const Input& input : inputs)
      for (double rate : {44100.0, 96000.0})
      {
        SCOPED_TRACE(std::string(setting.name) + ", " + input.name + ", " + std::to_string(rate));
        auto plug = MakeRunning(rate);
        setting.apply(*plug);
        Buffers buffers(128);
        for (int c = 0; c < 4; ++c)
          buffers.in[static_cast<size_t>(c)] = Noise(128, input.amplitude, 11u + static_cast<std::uint32_t>(c));
        buffers.ProcessAll(*plug, 23);
        for (int c = 0; c < 2; ++c)
        {
          for (int i = 0; i < 64; ++i)
            ASSERT_EQ(buffers.out[static_cast<size_t>(c)][static_cast<size_t>(i)], 0.0) << "channel " << c << " frame " << i;
        }
        if (input.amplitude == 1.0)
        {
          EXPECT_NE(buffers.out[0][64], 0.0) << "the processed response begins at frame 64";
        }
      }
}

TEST(ZentrelChain, MixZeroGivesTheDryInputDelayedThroughTheDCBlocker)
{
  for (double rate : {44100.0, 48000.0, 32000.0})
  {
    SCOPED_TRACE(rate);
    auto plug = MakeRunning(rate);
    SetParam(*plug, kMix, 0);
    Buffers buffers = Buffers::StereoNoise(3000, 0.9, 0.4, 3);
    buffers.ProcessAll(*plug, 173);
    for (int c = 0; c < 2; ++c)
    {
      DCBlocker blocker;
      blocker.prepare(static_cast<float>(rate));
      const std::vector<double>& x = buffers.in[static_cast<size_t>(c)];
      for (size_t i = 0; i < x.size(); ++i)
      {
        const double dry = i < 64 ? 0.0 : x[i - 64];
        const double expected = static_cast<double>(blocker.process(static_cast<float>(dry)));
        ASSERT_EQ(buffers.out[static_cast<size_t>(c)][i], expected) << "channel " << c << " frame " << i;
      }
    }
  }
}

TEST(ZentrelChain, BypassZeroPassesTheInputWhileTheMeterMoves)
{
  auto plug = MakeRunning(44100.0);
  SetParam(*plug, kInputGain, 0);
  Buffers warmUp = Buffers::StereoNoise(1000, 0.5, 0.5, 5);
  warmUp.ProcessAll(*plug);
  const DCBlocker blockerL = plug->mDCBlockL;
  const DCBlocker blockerR = plug->mDCBlockR;
  const double meterBefore = plug->mMeterHandOver.load();

  SetParam(*plug, kBypass, 0);
  Buffers buffers = Buffers::StereoNoise(20000, 0.9, 0.8, 7);
  buffers.ProcessAll(*plug, 256);

  EXPECT_EQ(buffers.out[0], buffers.in[0]);
  EXPECT_EQ(buffers.out[1], buffers.in[1]);
  EXPECT_LT(plug->mGainL, 0.9);
  EXPECT_LT(plug->mMeterHandOver.load(), meterBefore - 0.05) << "the meter follows the compression";
  EXPECT_EQ(plug->mDCBlockL.x1, blockerL.x1) << "the DC blockers pause";
  EXPECT_EQ(plug->mDCBlockL.y1, blockerL.y1);
  EXPECT_EQ(plug->mDCBlockR.x1, blockerR.x1);
  EXPECT_EQ(plug->mDCBlockR.y1, blockerR.y1);
}

TEST(ZentrelChain, EmptyBlockWritesNothingAndHandsOverTheSameMeterValue)
{
  auto plug = MakeRunning(44100.0);
  SetParam(*plug, kInputGain, 0);
  Buffers buffers = Buffers::StereoNoise(700, 0.9, 0.9, 9);
  buffers.ProcessAll(*plug);
  const double handedOver = plug->mMeterHandOver.load();
  ASSERT_EQ(handedOver, plug->mMeterValue);
  ASSERT_NE(handedOver, 1.0);
  const float thresholdBefore = plug->mCompL.threshold;
  const int convPos = plug->mConvL.inputPos;

  SetParam(*plug, kThreshold, 5);
  constexpr double kSentinel = 12345.0;
  Buffers untouched(8);
  untouched.out[0].assign(8, kSentinel);
  untouched.out[1].assign(8, kSentinel);
  untouched.Process(*plug, 0, 0);
  untouched.Process(*plug, 0, -3);

  EXPECT_EQ(untouched.out[0], std::vector<double>(8, kSentinel));
  EXPECT_EQ(untouched.out[1], std::vector<double>(8, kSentinel));
  EXPECT_EQ(plug->mMeterHandOver.load(), handedOver);
  EXPECT_EQ(plug->mConvL.inputPos, convPos);
  EXPECT_NE(plug->mCompL.threshold, thresholdBefore) << "the block-start steps still run";
}

TEST(ZentrelChain, BlockStartHandsTheCookedValuesToBothChannels)
{
  constexpr double rate = 48000.0;
  for (int timeConstant = 0; timeConstant < 6; ++timeConstant)
  {
    SCOPED_TRACE(timeConstant);
    auto plug = MakeRunning(rate);
    SetParam(*plug, kThreshold, 3.7);
    SetParam(*plug, kDCThreshold, 6.4);
    SetParam(*plug, kSidechainFilter, 250);
    SetParam(*plug, kTimeConstant, timeConstant);
    Buffers none(1);
    none.Process(*plug, 0, 0);

    ZTLCOMP channel;
    channel.prepare(rate);
    channel.setThreshold(3.7 + 3.7);
    channel.setTimeConstant(timeConstant + 1);
    channel.setDCThreshold(6.4 / 20.0);
    channel.setSidechainFreq(250.0);
    Biquad highPass;
    highPass.setBiquad(kHighpass, 250.0 / rate, 0.707, 0.0);
    for (const ZTLCOMP* comp : {&plug->mCompL, &plug->mCompR})
    {
      EXPECT_EQ(comp->threshold, channel.threshold);
      EXPECT_EQ(comp->attackCoeff, channel.attackCoeff);
      EXPECT_EQ(comp->releaseCoeff, channel.releaseCoeff);
      EXPECT_EQ(comp->autoRelease, channel.autoRelease);
      EXPECT_EQ(comp->autoReleaseCoeff, channel.autoReleaseCoeff);
      EXPECT_EQ(comp->dcThreshold, channel.dcThreshold);
      EXPECT_EQ(comp->scCoeff, channel.scCoeff);
    }
    EXPECT_TRUE(SameFilter(plug->mSidechainHPL, highPass));
    EXPECT_TRUE(SameFilter(plug->mSidechainHPR, highPass));
  }
}

TEST(ZentrelChain, InPlaceBuffersGiveTheSameOutputAsSeparateOnes)
{
  auto separate = MakeRunning(48000.0);
  auto inPlace = MakeRunning(48000.0);
  for (Zentrel* plug : {separate.get(), inPlace.get()})
  {
    SetParam(*plug, kMix, 70);
    SetParam(*plug, kInputGain, -3);
  }
  Buffers buffers = Buffers::StereoNoise(2000, 0.9, 0.6, 12);
  buffers.in[2] = Noise(2000, 0.3, 14);
  buffers.ProcessAll(*separate, 300);

  std::vector<double> left = buffers.in[0];
  std::vector<double> right = buffers.in[1];
  for (int offset = 0; offset < 2000; offset += 300)
  {
    const int n = std::min(300, 2000 - offset);
    const double* inputs[] = {left.data() + offset, right.data() + offset, buffers.in[2].data() + offset};
    double* outputs[] = {left.data() + offset, right.data() + offset};
    inPlace->Process(inputs, 3, outputs, 2, n);
  }
  EXPECT_EQ(left, buffers.out[0]);
  EXPECT_EQ(right, buffers.out[1]);
}

TEST(ZentrelChain, WetSignalIsTheConvolvedDriveTimesTheRateGain)
{
  struct Case
  {
    double rate;
    double gain;
  };
  const Case cases[] = {
    {44100.0, kGain44k},          {48000.0, 0.6998419960022785},  {88200.0, 0.4623810213992674},
    {96000.0, 0.42657951880159983}, {192000.0, 0.23988329190195584}, {384000.0, 0.1273503081016714},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.rate);
    auto plug = MakeRunning(c.rate);
    ZTLCONV bareL;
    ZTLCONV bareR;
    bareL.prepare(static_cast<float>(c.rate), 64);
    bareR.prepare(static_cast<float>(c.rate), 64);
    Buffers buffers = Buffers::StereoNoise(300, 0.8, 0.8, 15);
    ForEachFrame(*plug, buffers, 2, 2, [&](int i) {
      const double wetL = static_cast<double>(bareL.processSample(static_cast<float>(plug->mDriveL))) * c.gain;
      const double wetR = static_cast<double>(bareR.processSample(static_cast<float>(plug->mDriveR))) * c.gain;
      ASSERT_EQ(plug->mWetL, wetL) << "frame " << i;
      ASSERT_EQ(plug->mWetR, wetR) << "frame " << i;
    });
    EXPECT_NE(plug->mWetL, 0.0);
  }
}

TEST(ZentrelChain, UnlistedRatesAreConvolvedWithTheirOwnGain)
{
  for (double rate : {22050.0, 32000.0, 176400.0, 352800.0, 50000.0})
  {
    SCOPED_TRACE(rate);
    auto plug = MakeRunning(rate);
    const double gain = plug->mUnlistedRateWetGain;
    EXPECT_NEAR(gain * ZTLCONV::responseGain(static_cast<float>(rate), 1000.0),
                kGain44k * ZTLCONV::responseGain(44100.0f, 1000.0), 1e-12);

    ZTLCONV bare;
    bare.prepare(static_cast<float>(rate), 64);
    Buffers buffers(200);
    buffers.in[0] = Noise(200, 0.8, 17);
    ForEachFrame(*plug, buffers, 1, 1, [&](int i) {
      const double wet = static_cast<double>(bare.processSample(static_cast<float>(plug->mDriveL))) * gain;
      ASSERT_EQ(plug->mWetL, wet) << "frame " << i;
    });
    EXPECT_EQ(plug->mConvR.inputPos, plug->mConvL.inputPos) << "both convolutions are fed";
  }
}

TEST(ZentrelChain, UnlistedRateKeepsTheOneKilohertzLevel)
{
  const double reference = SineLevelDb(44100.0);
  for (double rate : {32000.0, 22050.0})
    EXPECT_NEAR(SineLevelDb(rate), reference, 0.3) << rate;
}

TEST(ZentrelChain, MeterFollowsTheChannelWithLessGainReduction)
{
  struct Case
  {
    const char* name;
    double dcThreshold;
    double amplitudeL;
    double amplitudeR;
    std::function<void(double gainL, double gainR)> checkGains;
  };
  const Case cases[] = {
    {"left compressed harder: the right gain", 0, 0.9, 0.3,
     [](double gL, double gR) { EXPECT_LT(gL, gR); EXPECT_LT(gR, 1.0); }},
    {"right compressed harder: the left gain", 0, 0.3, 0.9,
     [](double gL, double gR) { EXPECT_LT(gR, gL); EXPECT_LT(gL, 1.0); }},
    {"right gain exactly 1: the left gain", 5, 0.9, 0.0,
     [](double gL, double gR) { EXPECT_EQ(gR, 1.0); EXPECT_LT(gL, 1.0); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto plug = MakeRunning(44100.0);
    SetParam(*plug, kInputGain, 0);
    SetParam(*plug, kDCThreshold, c.dcThreshold);
    Buffers buffers = Buffers::StereoNoise(8000, c.amplitudeL, c.amplitudeR, 18);
    VUClass vu;
    ForEachFrame(*plug, buffers, 2, 2, [&](int i) {
      const double gL = plug->mGainL;
      const double gR = plug->mGainR;
      const double meterInput = gR == 1.0 ? gL : std::fmax(gL, gR);
      ASSERT_EQ(plug->mMeterValue, vu.Process(meterInput, 44100.0)) << "frame " << i;
    });
    c.checkGains(plug->mGainL, plug->mGainR);
    EXPECT_EQ(plug->mMeterHandOver.load(), plug->mMeterValue);
  }
}

TEST(ZentrelChain, MonoLayoutLeavesTheRightGainAtOneAndTheMeterToTheLeft)
{
  auto plug = MakeRunning(44100.0);
  SetParam(*plug, kInputGain, 0);
  Buffers buffers = Buffers::StereoNoise(6000, 0.9, 0.9, 20);
  VUClass vu;
  ForEachFrame(*plug, buffers, 1, 1, [&](int i) {
    ASSERT_EQ(plug->mGainR, 1.0) << "frame " << i;
    ASSERT_EQ(plug->mMeterValue, vu.Process(plug->mGainL, 44100.0)) << "frame " << i;
  });
  EXPECT_LT(plug->mGainL, 0.9);
  EXPECT_EQ(buffers.out[1], std::vector<double>(6000, 0.0)) << "the right output is not connected";
}

TEST(ZentrelChain, ExternalMonoSidechainKeysTheLeftAndReleasesTheRight)
{
  constexpr double rate = 44100.0;
  auto plug = MakeRunning(rate);
  SetParam(*plug, kInputGain, 0);
  Buffers loud = Buffers::StereoNoise(4096, 0.9, 0.9, 22);
  loud.ProcessAll(*plug);
  ASSERT_LT(plug->mGainR, 0.9) << "the internal key compresses both channels first";

  SetParam(*plug, kExternalSidechain, 1);
  const int frames = 8 * static_cast<int>(rate);
  Buffers keyed = Buffers::StereoNoise(frames, 0.02, 0.02, 24);
  keyed.in[2] = Noise(frames, 0.9, 26);
  keyed.ProcessAll(*plug, 512, 3, 2);
  EXPECT_EQ(plug->mGainR, 1.0);
  EXPECT_LT(plug->mGainL, 0.9) << "only the sidechain can compress the quiet left channel";

  Buffers tail = Buffers::StereoNoise(2000, 0.02, 0.02, 27);
  tail.in[2] = Noise(2000, 0.9, 29);
  VUClass vu = plug->mVU;
  ForEachFrame(*plug, tail, 3, 2, [&](int i) {
    ASSERT_EQ(plug->mGainR, 1.0) << "frame " << i;
    ASSERT_EQ(plug->mMeterValue, vu.Process(plug->mGainL, rate)) << "frame " << i;
  });
}

TEST(ZentrelChain, SidechainFilterFreezesAtZeroAndResumesFromItsState)
{
  constexpr double rate = 44100.0;
  auto plug = MakeRunning(rate);
  SetParam(*plug, kSidechainFilter, 200);
  Buffers first = Buffers::StereoNoise(1000, 0.9, 0.9, 30);
  first.ProcessAll(*plug, 128);
  const Biquad running = plug->mSidechainHPL;
  ASSERT_NE(running.z1, 0.0);

  SetParam(*plug, kSidechainFilter, 0);
  Buffers off = Buffers::StereoNoise(1000, 0.9, 0.9, 32);
  off.ProcessAll(*plug, 128);
  EXPECT_EQ(plug->mSidechainHPL.z1, running.z1);
  EXPECT_EQ(plug->mSidechainHPL.z2, running.z2);
  EXPECT_EQ(plug->mSidechainHPL.Fc, 0.0) << "the coefficients are still set every block";
  EXPECT_NE(plug->mSidechainHPL.a0, running.a0);

  SetParam(*plug, kSidechainFilter, 200);
  Biquad expected = plug->mSidechainHPL;
  expected.setBiquad(kHighpass, 200.0 / rate, 0.707, 0.0);
  Buffers resume(1);
  resume.in[0] = Noise(1, 0.9, 34);
  resume.Process(*plug, 0, 1);
  expected.process(static_cast<double>(static_cast<float>(plug->mSideL)));
  EXPECT_EQ(plug->mSidechainHPL.z1, expected.z1);
  EXPECT_EQ(plug->mSidechainHPL.z2, expected.z2);
}

TEST(ZentrelChain, IdleAppliesTheLatestBlockMeterToTheEditorOnly)
{
  auto plug = MakeRunning(44100.0);
  std::vector<std::pair<int, double>> received;
  plug->SetControlSink([&](int idx, double normalized) { received.emplace_back(idx, normalized); });
  SetParam(*plug, kInputGain, 0);
  Buffers buffers(2000);
  buffers.in[0] = Noise(2000, 0.9, 35);
  buffers.ProcessAll(*plug);
  plug->OnIdle();

  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, kMeter);
  EXPECT_EQ(received[0].second, std::min(plug->mMeterValue, 1.0));
  EXPECT_EQ(plug->GetParam(kMeter)->Value(), 0.0) << "the meter push never changes the parameter";
}
