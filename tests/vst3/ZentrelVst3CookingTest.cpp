// Zentrel built on the VST3 base in this test program, so that the cooked values the wrapper's
// calls produce can be read directly.

#include "Vst3TestHost.h"
#include "Zentrel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vst3test
{
namespace
{
// Tests which cooked values the plug-in holds after initialize, after parameter queues reach
// process, after a controller setParamNormalized and after setState. The fixture creates the plug
// through MakePlug and releases it in its destructor. Initialize is left to each test, so one test
// can read the values from before initialize. ProcessWith sends only parameter queues through
// process, with 64-bit samples and no audio buffers set by the test.
class ZentrelOnVst3 : public ::testing::Test
{
protected:
  ZentrelOnVst3() : plug(MakePlug(InstanceInfo{})) {}
  ~ZentrelOnVst3() override { static_cast<Vst::IComponent*>(plug)->release(); }

  void Initialize() { static_cast<Vst::IComponent*>(plug)->initialize(nullptr); }

  void ProcessWith(ParameterChanges& changes)
  {
    Vst::ProcessData flush;
    flush.symbolicSampleSize = Vst::kSample64;
    flush.inputParameterChanges = &changes;
    ASSERT_EQ(plug->process(flush), kResultOk);
  }

  Zentrel* plug;
};

TEST_F(ZentrelOnVst3, InitializeCooksEveryDefault)
{
  // Before initialize, the cooked values are still zero.
  EXPECT_EQ(plug->GetCookedValues().inputGain, 0.0);
  EXPECT_EQ(plug->GetCookedValues().mix, 0.0);
  EXPECT_EQ(plug->GetCookedValues().bypass, 0);

  Initialize();
  EXPECT_NEAR(plug->GetCookedValues().inputGain, 0.501187, 1e-6);
  EXPECT_EQ(plug->GetCookedValues().outputGain, 1.0);
  EXPECT_EQ(plug->GetCookedValues().threshold, 0.0);
  EXPECT_EQ(plug->GetCookedValues().sidechainFreq, 0.0);
  EXPECT_EQ(plug->GetCookedValues().dcThreshold, 0.25);
  EXPECT_EQ(plug->GetCookedValues().mix, 1.0);
  EXPECT_EQ(plug->GetCookedValues().timeConstant, 0);
  EXPECT_EQ(plug->GetCookedValues().bypass, 1);
  EXPECT_EQ(plug->GetCookedValues().externalSidechain, 0);
}

TEST_F(ZentrelOnVst3, HostQueuesReachTheCookedValuesButTheHostBypassDoesNot)
{
  Initialize();
  ParameterChanges changes;
  changes.Add(kInputGain, {{0, 0.5}, {7, 84.0 / 96.0}})  // -12 dB
    .Add(kTimeConstant, {{3, 0.52}})                     // 2.6 rounds to 3
    .Add(kHostBypass, {{0, 1.0}});
  ProcessWith(changes);
  EXPECT_EQ(plug->GetCookedValues().inputGain, 1.0);
  EXPECT_EQ(plug->GetCookedValues().timeConstant, 3);
  // A host bypass point at 1.0 leaves the cooked bypass at 1, while the plug-in's own kBypass at
  // 0.0 in the next block sets it to 0.
  EXPECT_EQ(plug->GetCookedValues().bypass, 1);

  ParameterChanges plugBypass;
  plugBypass.Add(kBypass, {{0, 0.0}});
  ProcessWith(plugBypass);
  EXPECT_EQ(plug->GetCookedValues().bypass, 0);
}

TEST_F(ZentrelOnVst3, TheControllersSetParamNormalizedLeavesTheCookedValues)
{
  Initialize();
  ASSERT_EQ(plug->setParamNormalized(kMix, 0.0), kResultOk);
  // The parameter now reads 0, but the cooked mix keeps the 1.0 set at initialize, so
  // controller-side changes do not reach the processing values.
  EXPECT_EQ(plug->GetParam(kMix)->Value(), 0.0);
  EXPECT_EQ(plug->GetCookedValues().mix, 1.0);
}

TEST_F(ZentrelOnVst3, RestoringAStateCooksTheRestoredValues)
{
  Initialize();
  MemoryStream saved;
  static_cast<Vst::IComponent*>(plug)->getState(&saved);
  std::vector<uint8_t> bytes = saved.Bytes();
  const double mix = 50.0;
  // Overwrites the eight bytes at offset 52 of the saved state with 50.0. The expected cooked mix
  // of 0.5 after the restore shows that setState reads this slot as mix and cooks it.
  std::memcpy(bytes.data() + 52, &mix, 8);
  MemoryStream stream(bytes);
  ASSERT_EQ(static_cast<Vst::IComponent*>(plug)->setState(&stream), kResultOk);
  EXPECT_EQ(plug->GetCookedValues().mix, 0.5);
}
} // namespace
} // namespace vst3test
