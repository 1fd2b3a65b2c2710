// libFuzzer target for the state restore: each input is restored into Zentrel on the VST3 base,
// once through IPlugVST3::setState and once through UnserializeState directly. After each restore
// one block is processed and must be finite, the restore must never read before the host's
// stream, and saving, restoring what was saved and saving again must give the same bytes. Any
// breach aborts, which libFuzzer reports with the input that caused it.
//
// One instance serves the whole run (a new one per input spends most of the time in the large
// object's allocation); before each restore it is reset (setProcessing off: OnReset) and given the
// default state, so each input starts from the same parameters and an emptied chain.

#include "IByteChunk.h"
#include "Vst3TestHost.h"
#include "Zentrel.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using namespace vst3test;

constexpr int kFrames = 256;

void Require(bool condition, const char* what)
{
  if (condition)
    return;
  std::fprintf(stderr, "state fuzzer: %s\n", what);
  std::abort();
}

// A Zentrel set up as a host sets it up: initialised, blocks of kFrames, sidechain active. The
// lowest accepted rate keeps the convolution short, so the fuzzer gets through more inputs.
class Instance
{
public:
  Instance() : mPlug(MakePlug(InstanceInfo{}))
  {
    component()->initialize(nullptr);
    Vst::ProcessSetup setup = MakeSetup(IPlugProcessor::kMinSampleRate, kFrames);
    Require(mPlug->setupProcessing(setup) == kResultOk, "set-up refused");
    mPlug->activateBus(Vst::kAudio, Vst::kInput, 1, true);
    component()->setActive(true);
    mPlug->setProcessing(true);
  }
  ~Instance()
  {
    mPlug->setProcessing(false);
    component()->setActive(false);
    component()->terminate();
    component()->release();
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  Zentrel& plug() { return *mPlug; }
  Vst::IComponent* component() { return mPlug; }

  std::vector<uint8_t> SavedState()
  {
    MemoryStream stream;
    Require(component()->getState(&stream) == kResultOk, "getState failed");
    return stream.Bytes();
  }

  // One block of a sine on the main and the sidechain input; every output sample must be finite.
  void ProcessOneBlock()
  {
    BusBuffers<double> main(2, kFrames);
    BusBuffers<double> side(2, kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
      main.channels[0][i] = main.channels[1][i] = 0.5 * std::sin(0.07 * i);
      side.channels[0][i] = side.channels[1][i] = 0.25 * std::sin(0.01 * i);
    }
    BusBuffers<double> out(2, kFrames);
    std::vector<Vst::AudioBusBuffers> inputs{main.Bus(), side.Bus()};
    std::vector<Vst::AudioBusBuffers> outputs{out.Bus()};
    Vst::ProcessData data = MakeProcessData<double>(inputs, outputs, kFrames);
    Require(mPlug->process(data) == kResultOk, "process failed");
    for (const std::vector<double>& channel : out.channels)
      for (double x : channel)
        Require(std::isfinite(x), "output not finite");
  }

  // OnReset, then the state a new instance saves.
  void StartOver(const std::vector<uint8_t>& defaultState)
  {
    mPlug->setProcessing(false);
    mPlug->setProcessing(true);
    MemoryStream stream(defaultState);
    Require(component()->setState(&stream) == kResultOk, "restoring the default state failed");
  }

  // getState, setState of those bytes, getState: the same bytes both times.
  void RequireRoundTrip()
  {
    const std::vector<uint8_t> saved = SavedState();
    MemoryStream stream(saved);
    Require(component()->setState(&stream) == kResultOk, "restoring a saved state failed");
    Require(SavedState() == saved, "a saved state does not round-trip");
  }

private:
  Zentrel* mPlug;
};

Instance& SharedInstance()
{
  static Instance instance;
  return instance;
}

const std::vector<uint8_t>& DefaultState()
{
  static const std::vector<uint8_t> state = SharedInstance().SavedState();
  return state;
}

void RestoreThroughTheStream(const uint8_t* data, size_t size)
{
  Instance& instance = SharedInstance();
  instance.StartOver(DefaultState());
  MemoryStream stream(std::vector<uint8_t>(data, data + size));
  instance.component()->setState(&stream);
  Require(stream.ReadsBeforeStart() == 0, "setState read before the start of the stream");
  instance.ProcessOneBlock();
  instance.RequireRoundTrip();
}

void RestoreTheChunkDirectly(const uint8_t* data, size_t size)
{
  Instance& instance = SharedInstance();
  instance.StartOver(DefaultState());
  IByteChunk chunk;
  chunk.PutBytes(data, static_cast<int>(size));
  const int end = instance.plug().UnserializeState(chunk, 0);
  Require(end == -1 || (end >= 0 && end <= chunk.Size()), "UnserializeState returned a position outside the chunk");
  instance.ProcessOneBlock();
  instance.RequireRoundTrip();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Far beyond any state; longer inputs only slow the search down.
  if (size > 4096)
    return -1;
  RestoreThroughTheStream(data, size);
  RestoreTheChunkDirectly(data, size);
  return 0;
}
