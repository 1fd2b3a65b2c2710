// Zentrel on the VST3 base driven from two threads as hosts drive it: the audio thread processes,
// with parameter queues, while another thread sets parameters, asks for value texts and saves and
// restores the state. Built with ThreadSanitizer, this shows any data race between the two.

#include "Vst3TestHost.h"
#include "Zentrel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace vst3test
{
namespace
{
// Runs one plug-in instance on a spawned audio thread for kBlocks blocks while the test thread
// loops over controller and state calls on the same instance. The audio thread clears an atomic
// flag when it finishes, and the main loop runs until then, and for at least ten rounds in any
// case. The test itself checks only finite output and ok results from getState and setState.
constexpr int kFrames = 64;
// 400 blocks of 64 frames give 25600 frames, a little over half a second at 48 kHz.
constexpr int kBlocks = 400;

TEST(ZentrelThreads, ProcessingWhileAnotherThreadSetsParametersReadsTextsAndSavesAndRestores)
{
  Zentrel* plug = MakePlug(InstanceInfo{});
  Vst::IComponent* component = plug;
  Vst::IEditController* controller = plug;
  component->initialize(nullptr);
  Vst::ProcessSetup setup = MakeSetup(48000.0, kFrames);
  ASSERT_EQ(plug->setupProcessing(setup), kResultOk);
  // Input bus 1 is activated so that the second input buffer in each ProcessData has an active bus
  // behind it.
  plug->activateBus(Vst::kAudio, Vst::kInput, 1, true);
  component->setActive(true);
  plug->setProcessing(true);

  std::atomic<bool> processing{true};
  // Written only on the audio thread and read only after join, which orders the accesses, so a
  // plain bool is enough.
  bool outputFinite = true;
  std::thread audio([&] {
    BusBuffers<double> main(2, kFrames);
    BusBuffers<double> side(2, kFrames, 0.1);
    BusBuffers<double> out(2, kFrames);
    for (int block = 0; block < kBlocks; ++block)
    {
      for (int i = 0; i < kFrames; ++i)
        main.channels[0][i] = main.channels[1][i] = 0.5 * std::sin(0.05 * (block * kFrames + i));
      ParameterChanges changes;
      // Every parameter cycles with the block number: input gain steps 0 to 0.9 over ten blocks,
      // time constant steps 0 to 1 in fifths over six, the external sidechain toggles each block,
      // and the host bypass is on for 5 of every 50 blocks.
      changes.Add(kInputGain, {{0, (block % 10) / 10.0}})
        .Add(kTimeConstant, {{0, (block % 6) / 5.0}})
        .Add(kExternalSidechain, {{0, block % 2 == 0 ? 0.0 : 1.0}})
        .Add(kHostBypass, {{0, block % 50 < 5 ? 1.0 : 0.0}});
      std::vector<Vst::AudioBusBuffers> inputs{main.Bus(), side.Bus()};
      std::vector<Vst::AudioBusBuffers> outputs{out.Bus()};
      Vst::ProcessData data = MakeProcessData<double>(inputs, outputs, kFrames, &changes);
      plug->process(data);
      // Only the left output channel is checked for non-finite samples.
      for (double x : out.channels[0])
        outputFinite = outputFinite && std::isfinite(x);
    }
    processing = false;
  });

  int rounds = 0;
  // The second condition keeps the loop going for ten rounds even if the audio thread has already
  // finished before the first check.
  while (processing || rounds < 10)
  {
    // Cycles through 0, 0.1, ... 1.0 over eleven rounds.
    const double normalized = (rounds % 11) / 10.0;
    for (Vst::ParamID id : {Vst::ParamID(kThreshold), Vst::ParamID(kMix), Vst::ParamID(kSidechainFilter), kHostBypass})
      controller->setParamNormalized(id, normalized);
    Vst::String128 text{};
    // Requests the text of every parameter ID below kNumParams at the same normalized value,
    // racing with the audio thread's reads.
    for (Vst::ParamID id = 0; id < kNumParams; ++id)
      controller->getParamStringByValue(id, normalized, text);
    MemoryStream saved;
    EXPECT_EQ(component->getState(&saved), kResultOk);
    // Moves the stream back to its start so setState reads the bytes getState just wrote.
    saved.Rewind();
    EXPECT_EQ(component->setState(&saved), kResultOk);
    ++rounds;
  }
  audio.join();
  EXPECT_TRUE(outputFinite);

  // Shuts down in the reverse order of the setup above.
  plug->setProcessing(false);
  component->setActive(false);
  component->terminate();
  component->release();
}
} // namespace
} // namespace vst3test
