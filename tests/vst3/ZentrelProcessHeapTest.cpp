// IAudioProcessor::process on the Zentrel VST3 object must not touch the heap. This program links the
// counting global operator new and delete and counts only around process calls; host-side objects are
// all built before counting starts.

#include "HeapCallCounter.h"
#include "Vst3TestHost.h"
#include "Zentrel.h"

#include <gtest/gtest.h>

namespace vst3test
{
namespace
{
constexpr int kMaxBlock = 256;

// The heap calls made by one process call.
int HeapCallsOfProcess(Vst::IAudioProcessor& processor, Vst::ProcessData& data)
{
  tresult result = kResultFalse;
  const heapcount::HeapCalls calls = heapcount::During([&] { result = processor.process(data); });
  EXPECT_EQ(result, kResultOk);
  return static_cast<int>(calls.allocations + calls.frees);
}

// Automation of every kind of parameter at once, the host bypass at the given value last.
void AddAutomation(ParameterChanges& changes, double hostBypass)
{
  changes.Add(kInputGain, {{0, 0.5}, {31, 0.75}})
    .Add(kOutput, {{5, 0.6}})
    .Add(kSidechainFilter, {{0, 0.1}})  // 100 Hz: the sidechain high-pass runs
    .Add(kMix, {{0, 0.5}})
    .Add(kMeter, {{0, 0.3}})
    .Add(kTimeConstant, {{0, 0.8}})     // an automatic-release preset
    .Add(kExternalSidechain, {{0, 1.0}})
    .Add(99, {{0, 1.0}})                // an ID the plug-in does not have
    .Add(kHostBypass, {{0, hostBypass}});
}

// A Zentrel instance prepared as a host prepares it: initialised, set up at 48 kHz for blocks of up
// to kMaxBlock frames in the given precision, sidechain bus active, processing on.
class ZentrelProcessHeap : public ::testing::TestWithParam<int32>
{
protected:
  ZentrelProcessHeap() : plug(MakePlug(InstanceInfo{}))
  {
    component()->initialize(nullptr);
    Vst::ProcessSetup setup = MakeSetup(48000.0, kMaxBlock, GetParam());
    EXPECT_EQ(plug->setupProcessing(setup), kResultOk);
    plug->activateBus(Vst::kAudio, Vst::kInput, 1, true);
    plug->setActive(true);
    plug->setProcessing(true);
  }
  ~ZentrelProcessHeap() override
  {
    plug->setProcessing(false);
    plug->setActive(false);
    component()->terminate();
    component()->release();
  }

  Vst::IComponent* component() { return plug; }

  // Runs the given number of frames of a constant signal on all host buffers of a stereo main,
  // stereo sidechain and stereo output bus, and returns the heap calls of all process calls.
  template <class Sample>
  int RunBlocks(int nBlocks, int nFrames, Vst::IParameterChanges* changes)
  {
    BusBuffers<Sample> main(2, nFrames, Sample(0.25));
    BusBuffers<Sample> side(2, nFrames, Sample(0.5));
    BusBuffers<Sample> out(2, nFrames);
    std::vector<Vst::AudioBusBuffers> inputs{main.Bus(), side.Bus()};
    std::vector<Vst::AudioBusBuffers> outputs{out.Bus()};
    Vst::ProcessData data = MakeProcessData<Sample>(inputs, outputs, nFrames, changes);
    int heapCalls = 0;
    for (int block = 0; block < nBlocks; ++block)
      heapCalls += HeapCallsOfProcess(*plug, data);
    return heapCalls;
  }

  int Run(int nBlocks, int nFrames, Vst::IParameterChanges* changes = nullptr)
  {
    return GetParam() == Vst::kSample64 ? RunBlocks<double>(nBlocks, nFrames, changes)
                                        : RunBlocks<float>(nBlocks, nFrames, changes);
  }

  Zentrel* plug;
};

TEST_P(ZentrelProcessHeap, ProcessingWithAutomationTouchesNoHeap)
{
  ParameterChanges automation;
  AddAutomation(automation, 0.0);
  EXPECT_EQ(Run(1, kMaxBlock, &automation), 0);
  EXPECT_EQ(Run(20, kMaxBlock), 0);  // every convolution partition step included
  EXPECT_EQ(Run(3, 100), 0);         // partitions that straddle host blocks
}

TEST_P(ZentrelProcessHeap, BlocksLongerThanTheSetUpMaximumTouchNoHeap)
{
  EXPECT_EQ(Run(2, 3 * kMaxBlock + 17), 0);
}

TEST_P(ZentrelProcessHeap, HostBypassTouchesNoHeap)
{
  ParameterChanges bypassOn;
  AddAutomation(bypassOn, 1.0);
  EXPECT_EQ(Run(1, kMaxBlock, &bypassOn), 0);
  EXPECT_EQ(Run(5, kMaxBlock), 0);

  ParameterChanges bypassOff;
  bypassOff.Add(kHostBypass, {{0, 0.0}});
  EXPECT_EQ(Run(1, kMaxBlock, &bypassOff), 0);
}

TEST_P(ZentrelProcessHeap, ZeroFramesWithAutomationTouchNoHeap)
{
  ParameterChanges automation;
  AddAutomation(automation, 0.0);
  EXPECT_EQ(Run(1, 0, &automation), 0);
}

TEST_P(ZentrelProcessHeap, MissingBuffersTouchNoHeap)
{
  ParameterChanges automation;
  AddAutomation(automation, 0.0);
  Vst::ProcessData noBuses;
  noBuses.symbolicSampleSize = GetParam();
  noBuses.numSamples = kMaxBlock;
  noBuses.inputParameterChanges = &automation;
  EXPECT_EQ(HeapCallsOfProcess(*plug, noBuses), 0);

  Vst::AudioBusBuffers nullChannels[2];
  for (Vst::AudioBusBuffers& bus : nullChannels)
  {
    bus.numChannels = 2;
    bus.channelBuffers64 = nullptr;
  }
  Vst::AudioBusBuffers nullOutput;
  nullOutput.numChannels = 2;
  nullOutput.channelBuffers64 = nullptr;
  Vst::ProcessData nullBuffers;
  nullBuffers.symbolicSampleSize = GetParam();
  nullBuffers.numSamples = kMaxBlock;
  nullBuffers.numInputs = 2;
  nullBuffers.inputs = nullChannels;
  nullBuffers.numOutputs = 1;
  nullBuffers.outputs = &nullOutput;
  EXPECT_EQ(HeapCallsOfProcess(*plug, nullBuffers), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrecisions, ZentrelProcessHeap, ::testing::Values(Vst::kSample32, Vst::kSample64),
                         [](const ::testing::TestParamInfo<int32>& info) {
                           return info.param == Vst::kSample64 ? "Double" : "Float";
                         });

// The counter itself: a test that could never see an allocation would prove nothing.
TEST(HeapCounter, CountsAnAllocationMadeWhileCounting)
{
  // Direct calls: a new-expression paired with its delete may be optimised away.
  const heapcount::HeapCalls calls = heapcount::During([] { ::operator delete(::operator new(16)); });
  EXPECT_EQ(calls.allocations, 1);
  EXPECT_EQ(calls.frees, 1);
}
} // namespace
} // namespace vst3test
