#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "Zentrel.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

// Zentrel on its VST3 base, in-process: IAudioProcessor::process with a
// minimal ProcessData (one stereo input bus, one stereo output bus, no
// parameter changes, the sidechain bus inactive) against the chain alone, the
// plug-in's ProcessBlock on the same object with the pointers the wrapper
// would give it. Both run alternately inside every iteration, so the ratio is
// formed under the same load; wrapper_added is the wrapper's share on top of
// the chain (process / chain - 1).
namespace
{
namespace Vst = Steinberg::Vst;

constexpr double kSampleRate = 48000.0;
constexpr int kBlockFrames = 512;

template <class Sample>
std::vector<Sample> noiseBlock(std::uint32_t seed)
{
  std::vector<Sample> block(kBlockFrames);
  for (Sample& sample : block)
  {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<Sample>(0.5 * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0));
  }
  return block;
}

template <class Sample>
void setChannels(Vst::AudioBusBuffers& bus, Sample** channels);
template <>
void setChannels<float>(Vst::AudioBusBuffers& bus, float** channels)
{
  bus.channelBuffers32 = channels;
}
template <>
void setChannels<double>(Vst::AudioBusBuffers& bus, double** channels)
{
  bus.channelBuffers64 = channels;
}

template <class Sample>
void processPath(benchmark::State& state)
{
  constexpr Steinberg::int32 sampleSize = sizeof(Sample) == sizeof(double) ? Vst::kSample64 : Vst::kSample32;
  Zentrel* plug = MakePlug(InstanceInfo{});
  Vst::IComponent* component = plug;
  component->initialize(nullptr);
  Vst::ProcessSetup setup{Vst::kRealtime, sampleSize, kBlockFrames, kSampleRate};
  plug->setupProcessing(setup);
  plug->setActive(true);
  plug->setProcessing(true);

  // Host buffers and the process call's data.
  std::vector<Sample> inL = noiseBlock<Sample>(1u);
  std::vector<Sample> inR = noiseBlock<Sample>(2u);
  std::vector<Sample> outL(kBlockFrames);
  std::vector<Sample> outR(kBlockFrames);
  Sample* inChannels[] = {inL.data(), inR.data()};
  Sample* outChannels[] = {outL.data(), outR.data()};
  Vst::AudioBusBuffers input;
  input.numChannels = 2;
  setChannels(input, inChannels);
  Vst::AudioBusBuffers output;
  output.numChannels = 2;
  setChannels(output, outChannels);
  Vst::ProcessData data;
  data.processMode = Vst::kRealtime;
  data.symbolicSampleSize = sampleSize;
  data.numSamples = kBlockFrames;
  data.numInputs = 1;
  data.inputs = &input;
  data.numOutputs = 1;
  data.outputs = &output;

  // What ProcessBlock gets from the wrapper: the main inputs as doubles, the
  // inactive sidechain as silence, double outputs.
  std::vector<double> chainInL(inL.begin(), inL.end());
  std::vector<double> chainInR(inR.begin(), inR.end());
  std::vector<double> silence(kBlockFrames, 0.0);
  std::vector<double> chainOutL(kBlockFrames);
  std::vector<double> chainOutR(kBlockFrames);
  double* chainInputs[] = {chainInL.data(), chainInR.data(), silence.data(), silence.data()};
  double* chainOutputs[] = {chainOutL.data(), chainOutR.data()};

  using Clock = std::chrono::steady_clock;
  double processSeconds = 0.0;
  double chainSeconds = 0.0;
  for (auto _ : state)
  {
    const auto start = Clock::now();
    plug->process(data);
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
    const auto middle = Clock::now();
    plug->ProcessBlock(chainInputs, chainOutputs, kBlockFrames);
    benchmark::DoNotOptimize(chainOutL.data());
    benchmark::DoNotOptimize(chainOutR.data());
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    processSeconds += std::chrono::duration<double>(middle - start).count();
    chainSeconds += std::chrono::duration<double>(end - middle).count();
  }

  const double frames = static_cast<double>(state.iterations()) * kBlockFrames;
  state.counters["process_ns_per_frame"] = processSeconds * 1e9 / frames;
  state.counters["chain_ns_per_frame"] = chainSeconds * 1e9 / frames;
  state.counters["process_percent_of_core"] = 100.0 * kSampleRate * processSeconds / frames;
  state.counters["wrapper_added"] = processSeconds / chainSeconds - 1.0;

  plug->setProcessing(false);
  plug->setActive(false);
  component->terminate();
  component->release();
}
} // namespace

BENCHMARK_TEMPLATE(processPath, float)->Name("vst3Process/32bit")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(processPath, double)->Name("vst3Process/64bit")->Unit(benchmark::kMicrosecond);
