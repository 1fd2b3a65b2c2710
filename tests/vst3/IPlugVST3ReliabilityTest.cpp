/*
 * Checks that the VST3 wrapper contains failures. Exceptions thrown from planted fault points in
 * plug-in code become error results at each host entry. A throwing block or a failed reset leaves
 * silent, flagged output. Processing before a successful setup refuses audio but still takes
 * parameters. Out-of-range setups and non-finite normalised values are refused without changing
 * state.
 */
#include "Vst3PlugFixture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace vst3test
{
namespace
{
constexpr int kFrames = 16;

// One stereo process call: inputs at 1.0, outputs filled with -1.0 beforehand.
struct StereoCall
{
  // Members initialise in declaration order. So main and out exist before inputs and outputs take
  // their buses, and data is built from those last; reordering the fields breaks this.
  explicit StereoCall(Vst::IParameterChanges* changes = nullptr)
    : main(2, kFrames, 1.0), out(2, kFrames, -1.0), inputs{main.Bus()}, outputs{out.Bus()},
      data(MakeProcessData<double>(inputs, outputs, kFrames, changes))
  {
  }
  BusBuffers<double> main;
  BusBuffers<double> out;
  std::vector<Vst::AudioBusBuffers> inputs;
  std::vector<Vst::AudioBusBuffers> outputs;
  Vst::ProcessData data;
};

// Each host entry that runs plug-in code answers an error result when that code throws: kOutOfMemory
// for std::bad_alloc, kInternalError for anything else. Nothing unwinds into the host.
TEST(IPlugVST3Faults, AnExceptionInPlugInCodeBecomesAnErrorResultAtEveryEntry)
{
  struct Case
  {
    const char* entry;
    const char* throwIn;
    std::function<tresult(Vst3TestPlug&)> call;
  };
  // Each case pairs a host entry with the fault point that the entry reaches.
  const Case cases[] = {
    {"initialize", "change", [](Vst3TestPlug& p) { return p.initialize(nullptr); }},
    {"setupProcessing", "reset", [](Vst3TestPlug& p) {
       Vst::ProcessSetup setup = MakeSetup(48000.0, 256);
       return p.setupProcessing(setup);
     }},
    {"setProcessing", "reset", [](Vst3TestPlug& p) { return p.setProcessing(false); }},
    {"setActive", "activate", [](Vst3TestPlug& p) { return p.setActive(true); }},
    {"getState", "save", [](Vst3TestPlug& p) {
       MemoryStream stream;
       return Component(&p)->getState(&stream);
     }},
    {"setState", "restore", [](Vst3TestPlug& p) {
       MemoryStream stream(std::vector<uint8_t>(36, 0));
       return Component(&p)->setState(&stream);
     }},
    {"getParamStringByValue", "display", [](Vst3TestPlug& p) {
       Vst::String128 text{};
       return p.getParamStringByValue(kLocked, 0.5, text);
     }},
    {"process (parameter change)", "change", [](Vst3TestPlug& p) {
       ParameterChanges changes;
       changes.Add(kGain, {{0, 0.5}});
       StereoCall call(&changes);
       return p.process(call.data);
     }},
    {"process (block)", "block", [](Vst3TestPlug& p) {
       StereoCall call;
       return p.process(call.data);
     }},
  };
  for (const Case& c : cases)
  {
    // Each case runs on a fresh plug, once throwing std::bad_alloc and once another exception.
    for (bool outOfMemory : {true, false})
    {
      auto* plug = new Vst3TestPlug;
      // Every entry but initialize first gets an initialised, set-up plug, so the call under test
      // runs on a prepared plug.
      if (std::string(c.entry) != "initialize")
      {
        plug->initialize(nullptr);
        Vst::ProcessSetup setup = MakeSetup(48000.0, 256);
        plug->setupProcessing(setup);
      }
      // Planted after the preparation, so the initialize and setupProcessing above do not throw.
      plug->fault.Plant(c.throwIn, outOfMemory);
      const tresult expected = outOfMemory ? Steinberg::kOutOfMemory : Steinberg::kInternalError;
      EXPECT_EQ(c.call(*plug), expected) << c.entry << (outOfMemory ? ", out of memory" : ", other exception");
      plug->release();
    }
  }
}

TEST_F(Vst3PlugTest, AThrowingBlockLeavesSilentFlaggedOutput)
{
  plug->fault.Plant("block", false);
  StereoCall call;
  EXPECT_EQ(plug->process(call.data), Steinberg::kInternalError);
  // The outputs, prefilled with -1, come back zeroed with both flag bits set.
  EXPECT_EQ(call.out.channels[0], std::vector<double>(kFrames, 0.0));
  EXPECT_EQ(call.out.channels[1], std::vector<double>(kFrames, 0.0));
  EXPECT_EQ(call.outputs[0].silenceFlags, 3u);
}

TEST_F(Vst3PlugTest, AFailedResetKeepsTheProcessorSilentUntilASetupSucceeds)
{
  plug->fault.Plant("reset", true);
  Vst::ProcessSetup setup = MakeSetup(44100.0, 64);
  // The reset throws bad_alloc, so the setup reports out of memory.
  ASSERT_EQ(plug->setupProcessing(setup), Steinberg::kOutOfMemory);

  StereoCall unprepared;
  // Until a setup succeeds, process refuses with kNotInitialized, zeros the outputs and skips the
  // block.
  EXPECT_EQ(plug->process(unprepared.data), Steinberg::kNotInitialized);
  EXPECT_TRUE(plug->blockSizes.empty()) << "ProcessBlock never runs on a half-made reset";
  EXPECT_EQ(unprepared.out.channels[0], std::vector<double>(kFrames, 0.0));
  EXPECT_EQ(unprepared.outputs[0].silenceFlags, 3u);

  plug->fault.Plant("", false);
  ASSERT_EQ(plug->setupProcessing(setup), kResultOk);
  StereoCall prepared;
  EXPECT_EQ(plug->process(prepared.data), kResultOk);
  // A successful setup makes the processor usable again, and the block runs for all 16 frames.
  EXPECT_EQ(plug->blockSizes, std::vector<int>{kFrames});
}

TEST(IPlugVST3Faults, BeforeTheFirstSetupProcessOutputsSilenceAndStillTakesParameters)
{
  auto* plug = new Vst3TestPlug;
  plug->initialize(nullptr);
  // Drops the changes that initialize recorded, so only the queued one remains to check.
  plug->changes.clear();
  ParameterChanges changes;
  changes.Add(kGain, {{0, 0.5}});
  StereoCall call(&changes);
  EXPECT_EQ(plug->process(call.data), Steinberg::kNotInitialized);
  EXPECT_EQ(call.out.channels[0], std::vector<double>(kFrames, 0.0));
  // The audio is refused, yet Gain is still set: 0.5 gives -48 dB.
  EXPECT_EQ(plug->changes, (std::vector<Vst3TestPlug::Change>{{kGain, -48.0}}));

  Vst::ProcessData flush;
  flush.symbolicSampleSize = Vst::kSample64;
  // On an unprepared plug, a flush with no buffers returns kResultOk and runs no block.
  EXPECT_EQ(plug->process(flush), kResultOk) << "a parameter flush has nothing to refuse";
  EXPECT_TRUE(plug->blockSizes.empty());
  plug->release();
}

TEST_F(Vst3PlugTest, SetupProcessingAcceptsOnlyUsableRatesAndBlockSizes)
{
  struct Case
  {
    double sampleRate;
    int32 maxBlock;
    tresult result;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Accepted ranges are 8000 to 768000 Hz and 1 to 65536 frames, both ends included. 7999.9,
  // 768001, 0 and 65537 fall just outside, and non-finite rates are refused.
  const Case cases[] = {
    {8000.0, 1, kResultOk}, {768000.0, 65536, kResultOk}, {44100.0, 512, kResultOk},
    {0.0, 512, kResultFalse}, {1.0, 512, kResultFalse}, {-48000.0, 512, kResultFalse},
    {nan, 512, kResultFalse}, {inf, 512, kResultFalse}, {-inf, 512, kResultFalse},
    {7999.9, 512, kResultFalse}, {768001.0, 512, kResultFalse},
    {48000.0, 0, kResultFalse}, {48000.0, -1, kResultFalse}, {48000.0, 65537, kResultFalse},
    {48000.0, std::numeric_limits<int32>::max(), kResultFalse},
  };
  for (const Case& c : cases)
  {
    Vst::ProcessSetup accepted = MakeSetup(22050.0, 32);
    // Each case starts from an accepted setup of 22050 Hz and 32 frames, with the recorded resets
    // cleared.
    ASSERT_EQ(plug->setupProcessing(accepted), kResultOk);
    plug->resets.clear();

    Vst::ProcessSetup setup = MakeSetup(c.sampleRate, c.maxBlock);
    EXPECT_EQ(plug->setupProcessing(setup), c.result) << c.sampleRate << " Hz, " << c.maxBlock;
    if (c.result == kResultOk)
    {
      EXPECT_EQ(plug->resets, (std::vector<Vst3TestPlug::Reset>{{c.sampleRate, c.maxBlock}}));
      continue;
    }
    // A refused setup runs no reset and keeps the previous rate and block size.
    EXPECT_TRUE(plug->resets.empty()) << c.sampleRate << " Hz, " << c.maxBlock;
    EXPECT_EQ(plug->GetSampleRate(), 22050.0);
    EXPECT_EQ(plug->GetBlockSize(), 32);
  }
}

// NaN and both infinities are ignored wherever a normalised value comes in: the parameter keeps its
// value, no OnParamChange runs, the host bypass stays as it was.
TEST_F(Vst3PlugTest, NormalisedValuesThatAreNotFiniteAreIgnored)
{
  const double nonFinite[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
  // Sets the bypass on the controller side; the queue below engages it in the processor.
  plug->setParamNormalized(kHostBypass, 1.0);
  ParameterChanges bypassOn;
  bypassOn.Add(kHostBypass, {{0, 1.0}});
  StereoCall engage(&bypassOn);
  plug->process(engage.data);
  // Clears what was recorded so far, so any change recorded below must come from a non-finite
  // value.
  plug->changes.clear();
  for (double v : nonFinite)
  {
    EXPECT_EQ(plug->setParamNormalized(kGain, v), kResultFalse) << v;
    EXPECT_EQ(plug->setParamNormalized(kHostBypass, v), kResultFalse) << v;
    ParameterChanges changes;
    // Gain's queue ends on the non-finite point. Because only the last point of a queue is
    // applied, the finite 0.25 before it never lands either.
    changes.Add(kGain, {{0, 0.25}, {8, v}}).Add(kMode, {{0, v}}).Add(kHostBypass, {{0, v}});
    StereoCall call(&changes);
    EXPECT_EQ(plug->process(call.data), kResultOk);
    // The 16-frame engage call plus three 16-frame calls here make 64 frames, all within the
    // 64-frame delay, so the output is zero.
    EXPECT_EQ(call.out.channels[0], std::vector<double>(kFrames, 0.0)) << "still bypassed: the delay's zeros";
  }
  EXPECT_TRUE(plug->changes.empty());
  // Gain keeps its default of -18 dB.
  EXPECT_EQ(plug->GetParam(kGain)->Value(), -18.0);
  EXPECT_EQ(plug->GetParam(kMode)->Value(), 0.0);
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 1.0);
}
} // namespace
} // namespace vst3test
