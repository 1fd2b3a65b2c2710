#include "PluginHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace plugtest;

namespace
{
// Every declared parameter away from its default, stored without notification.
void StoreNonDefaultsSilently(Zentrel& plug)
{
  const double values[kNumParams] = {-30, 4.5, 6.5, 250, 2.5, 40, 0.5, 4, 0, 1};
  for (int i = 0; i < kNumParams; ++i)
    plug.GetParam(i)->Set(values[i]);
}

// A running instance that has processed loud noise, so every block carries state.
std::unique_ptr<Zentrel> AfterLoudNoise(double sampleRate)
{
  auto plug = MakeRunning(sampleRate);
  SetParam(*plug, kSidechainFilter, 150);
  SetParam(*plug, kTimeConstant, 4);
  SetParam(*plug, kInputGain, -6);
  Buffers buffers = Buffers::StereoNoise(3000, 0.9, 0.7, 1);
  buffers.ProcessAll(*plug, 256);
  return plug;
}

bool AllZero(const std::vector<float>& values)
{
  for (float v : values)
    if (v != 0.0f)
      return false;
  return true;
}

bool AllZero(const std::vector<std::vector<ZTLCONV::Complex>>& spectra)
{
  for (const auto& spectrum : spectra)
    for (const ZTLCONV::Complex& bin : spectrum)
      if (bin.re != 0.0f || bin.im != 0.0f)
        return false;
  return true;
}

void ExpectEmpty(const ZTLCONV& conv)
{
  EXPECT_EQ(conv.blockSize, 64);
  EXPECT_EQ(conv.inputPos, 0);
  EXPECT_EQ(conv.head, 0);
  EXPECT_TRUE(AllZero(conv.inputBuffer));
  EXPECT_TRUE(AllZero(conv.outputBuffer));
  EXPECT_TRUE(AllZero(conv.overlapBuffer));
  EXPECT_TRUE(AllZero(conv.inputSpectra));
}
} // namespace

TEST(ZentrelCooking, MembersAreZeroUntilTheParametersAreApplied)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  EXPECT_EQ(CookedOf(*plug), (Cooked{0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ZentrelCooking, InitializeCooksTheDefaults)
{
  auto plug = MakeInitialized();
  EXPECT_NEAR(plug->mInputGain.load(), 0.501187, 1e-6);
  EXPECT_EQ(plug->mOutputGain.load(), 1.0);
  EXPECT_EQ(plug->mThreshold.load(), 0.0);
  EXPECT_EQ(plug->mDCThreshold.load(), 0.25);
  EXPECT_EQ(plug->mSidechainFreq.load(), 0.0);
  EXPECT_EQ(plug->mMix.load(), 1.0);
  EXPECT_EQ(plug->mTimeConstant.load(), 0);
  EXPECT_EQ(plug->mBypass.load(), 1);
  EXPECT_EQ(plug->mExternalSidechain.load(), 0);
}

TEST(ZentrelCooking, GainsUseTheLiteralDecibelFactor)
{
  const double ln10Over20 = std::log(10.0) / 20.0;
  auto plug = MakeInitialized();

  SetParam(*plug, kInputGain, -12);
  EXPECT_EQ(plug->mInputGain.load(), 1.0);
  SetParam(*plug, kInputGain, -18);
  EXPECT_NEAR(plug->mInputGain.load(), 0.501187, 1e-6);
  SetParam(*plug, kInputGain, 0);
  EXPECT_NEAR(plug->mInputGain.load(), 3.981072, 1e-6);
  SetParam(*plug, kInputGain, -96);
  EXPECT_NEAR(plug->mInputGain.load(), 6.3096e-5, 1e-9);

  SetParam(*plug, kOutput, 0);
  EXPECT_EQ(plug->mOutputGain.load(), 1.0);
  SetParam(*plug, kOutput, 20);
  EXPECT_NEAR(plug->mOutputGain.load(), 9.9999999999995, 1e-13);
  EXPECT_NE(plug->mOutputGain.load(), std::exp(20 * ln10Over20));
  SetParam(*plug, kOutput, -20);
  EXPECT_DOUBLE_EQ(plug->mOutputGain.load(), 0.10000000000000456);
  EXPECT_NE(plug->mOutputGain.load(), std::exp(-20 * ln10Over20));
}

TEST(ZentrelCooking, LinearRules)
{
  struct Case
  {
    int idx;
    double value;
    std::atomic<double> Zentrel::*member;
    double cooked;
  };
  const Case cases[] = {
    {kThreshold, 10, &Zentrel::mThreshold, 20},         {kThreshold, 2.5, &Zentrel::mThreshold, 5},
    {kDCThreshold, 5, &Zentrel::mDCThreshold, 0.25},    {kDCThreshold, 10, &Zentrel::mDCThreshold, 0.5},
    {kMix, 100, &Zentrel::mMix, 1},                     {kMix, 0, &Zentrel::mMix, 0},
    {kMix, 25, &Zentrel::mMix, 0.25},                  {kSidechainFilter, 440, &Zentrel::mSidechainFreq, 440},
  };
  auto plug = MakeInitialized();
  for (const Case& c : cases)
  {
    SetParam(*plug, c.idx, c.value);
    EXPECT_EQ(((*plug).*(c.member)).load(), c.cooked) << "index " << c.idx << " value " << c.value;
  }
}

TEST(ZentrelCooking, SelectorsTruncateTowardZero)
{
  // Declared continuous here so that a fraction reaches the cooking rule.
  auto plug = MakeInitialized();
  plug->GetParam(kTimeConstant)->InitDouble("Time Constant", 0, 0, 5, 0.1);
  plug->GetParam(kBypass)->InitDouble("Bypass", 1, 0, 1, 0.1);
  plug->GetParam(kExternalSidechain)->InitDouble("External Sidechain", 0, 0, 1, 0.1);
  SetParam(*plug, kTimeConstant, 2.9);
  SetParam(*plug, kBypass, 0.9);
  SetParam(*plug, kExternalSidechain, 0.9);
  EXPECT_EQ(plug->mTimeConstant.load(), 2);
  EXPECT_EQ(plug->mBypass.load(), 0);
  EXPECT_EQ(plug->mExternalSidechain.load(), 0);
  SetParam(*plug, kTimeConstant, 5);
  SetParam(*plug, kBypass, 1);
  EXPECT_EQ(plug->mTimeConstant.load(), 5);
  EXPECT_EQ(plug->mBypass.load(), 1);
}

TEST(ZentrelCooking, EachIndexWritesOnlyItsOwnMember)
{
  auto plug = MakeInitialized();
  StoreNonDefaultsSilently(*plug);
  Cooked expected = CookedOf(*plug);
  for (int idx = 0; idx < kNumParams; ++idx)
  {
    plug->OnParamChange(idx);
    Cooked& e = expected;
    switch (idx)
    {
    case kInputGain: e.inputGain = plug->mInputGain.load(); break;
    case kThreshold: e.threshold = 9.0; break;
    case kOutput: e.outputGain = plug->mOutputGain.load(); break;
    case kSidechainFilter: e.sidechainFreq = 250; break;
    case kDCThreshold: e.dcThreshold = 0.125; break;
    case kMix: e.mix = 0.4; break;
    case kTimeConstant: e.timeConstant = 4; break;
    case kBypass: e.bypass = 0; break;
    case kExternalSidechain: e.externalSidechain = 1; break;
    default: break;
    }
    EXPECT_EQ(CookedOf(*plug), expected) << "after index " << idx;
  }
  EXPECT_NEAR(plug->mInputGain.load(), std::exp(-18 * kDecibelFactor), 1e-15);
  EXPECT_NEAR(plug->mOutputGain.load(), std::exp(6.5 * kDecibelFactor), 1e-15);
}

TEST(ZentrelCooking, MeterAndOutOfRangeIndicesChangeNothing)
{
  auto plug = MakeInitialized();
  StoreNonDefaultsSilently(*plug);
  const Cooked before = CookedOf(*plug);
  for (int idx : {static_cast<int>(kMeter), static_cast<int>(kNumParams), -1, 1000})
  {
    plug->OnParamChange(idx);
    plug->OnParamChange(idx, kUI, -1);
    EXPECT_EQ(CookedOf(*plug), before) << "index " << idx;
  }
}

TEST(ZentrelReset, ClearsEnvelopesFiltersStateDCBlockersAndConvolutions)
{
  auto plug = AfterLoudNoise(44100.0);
  ASSERT_NE(plug->mCompL.env, 0.0f);
  ASSERT_NE(plug->mCompR.autoEnv, 0.0f);
  ASSERT_NE(plug->mDCBlockL.y1, 0.0f);
  ASSERT_NE(plug->mConvL.inputPos, 0);

  plug->OnReset();

  for (const ZTLCOMP* comp : {&plug->mCompL, &plug->mCompR})
  {
    EXPECT_EQ(comp->env, 0.0f);
    EXPECT_EQ(comp->autoEnv, 0.0f);
    EXPECT_EQ(comp->scState, 0.0f);
    EXPECT_EQ(comp->sampleRate, 44100.0);
  }
  for (const DCBlocker* blocker : {&plug->mDCBlockL, &plug->mDCBlockR})
  {
    EXPECT_EQ(blocker->x1, 0.0f);
    EXPECT_EQ(blocker->y1, 0.0f);
  }
  ExpectEmpty(plug->mConvL);
  ExpectEmpty(plug->mConvR);
  for (const maxiDelayline* line : {&plug->mDryDelayL, &plug->mDryDelayR})
  {
    EXPECT_EQ(line->pos, 0);
    EXPECT_EQ(line->output, 0.0);
  }
}

TEST(ZentrelReset, LeavesFiltersMeterChainValuesDelayMemoryAndCookedValues)
{
  auto plug = AfterLoudNoise(48000.0);
  const Biquad hpL = plug->mSidechainHPL;
  const Biquad hpR = plug->mSidechainHPR;
  const double vu = plug->mVU.value;
  const double meter = plug->mMeterValue;
  const double gainL = plug->mGainL;
  const double wetR = plug->mWetR;
  const float dcThreshold = plug->mCompL.dcThreshold;
  const float autoRelease = plug->mCompR.autoReleaseCoeff;
  const Cooked cooked = CookedOf(*plug);
  std::vector<double> memory(plug->mDryDelayL.memory, plug->mDryDelayL.memory + maxiDelayline::kCapacity);
  ASSERT_NE(hpL.z1, 0.0);

  plug->OnReset();

  EXPECT_TRUE(SameFilter(plug->mSidechainHPL, hpL));
  EXPECT_TRUE(SameFilter(plug->mSidechainHPR, hpR));
  EXPECT_EQ(plug->mVU.value, vu);
  EXPECT_EQ(plug->mMeterValue, meter);
  EXPECT_EQ(plug->mGainL, gainL);
  EXPECT_EQ(plug->mWetR, wetR);
  EXPECT_EQ(plug->mCompL.dcThreshold, dcThreshold);
  EXPECT_EQ(plug->mCompR.autoReleaseCoeff, autoRelease);
  EXPECT_EQ(CookedOf(*plug), cooked);
  EXPECT_EQ(std::memcmp(memory.data(), plug->mDryDelayL.memory, memory.size() * sizeof(double)), 0);
}

TEST(ZentrelReset, PreparesTheBlocksForTheNewRate)
{
  auto plug = AfterLoudNoise(44100.0);
  const int partitionsAt44k = plug->mConvL.numPartitions;
  plug->SetupProcessing(96000.0, 512);
  DCBlocker blocker;
  blocker.prepare(96000.0f);
  EXPECT_EQ(plug->mCompL.sampleRate, 96000.0);
  EXPECT_EQ(plug->mCompR.sampleRate, 96000.0);
  EXPECT_EQ(plug->mDCBlockL.coeff, blocker.coeff);
  EXPECT_EQ(plug->mDCBlockR.coeff, blocker.coeff);
  EXPECT_GT(plug->mConvL.numPartitions, partitionsAt44k);
  EXPECT_EQ(plug->mConvR.numPartitions, plug->mConvL.numPartitions);
  EXPECT_EQ(plug->mConvL.blockSize, 64) << "the partition stays 64 whatever block size the host announces";
}

TEST(ZentrelReset, TwoResetsLeaveTheStateOfOne)
{
  auto once = AfterLoudNoise(44100.0);
  auto twice = AfterLoudNoise(44100.0);
  once->OnReset();
  twice->OnReset();
  twice->OnReset();
  Buffers a = Buffers::StereoNoise(2000, 0.8, 0.5, 7);
  Buffers b = a;
  a.ProcessAll(*once, 300);
  b.ProcessAll(*twice, 300);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(once->mMeterValue, twice->mMeterValue);
  EXPECT_EQ(once->mCompL.env, twice->mCompL.env);
  EXPECT_EQ(once->mDryDelayR.pos, twice->mDryDelayR.pos);
}
