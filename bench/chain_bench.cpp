#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <xmmintrin.h>

#include "Zentrel.h"

// The whole chain, stereo, through the plug-in class on the headless base, in
// host blocks of 512 frames. ns_per_frame is the wall time of one stereo
// frame; percent_of_core is the share of one core that real time at the
// entry's rate takes (the rate's frames per second over the frames per second
// achieved).
namespace
{
constexpr int kBlockFrames = 512;

std::vector<double> noiseBlock(std::uint32_t seed, double amplitude)
{
  std::vector<double> block(kBlockFrames);
  for (double& sample : block)
  {
    seed = seed * 1664525u + 1013904223u;
    sample = amplitude * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
  }
  return block;
}

void setParam(Zentrel& plug, int paramIdx, double value)
{
  plug.GetParam(paramIdx)->Set(value);
  plug.OnParamChange(paramIdx, kHost, -1);
}

// Settings 0: the defaults (nothing compresses). Settings 1: every stage at
// work: compression with the automatic release, the sidechain filter on, half
// mix.
std::unique_ptr<Zentrel> makeChain(double sampleRate, int settings)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  plug->Initialize();
  plug->SetupProcessing(sampleRate, kBlockFrames);
  if (settings == 1)
  {
    setParam(*plug, kInputGain, -6.0);
    setParam(*plug, kThreshold, 5.0);
    setParam(*plug, kTimeConstant, 4.0);
    setParam(*plug, kSidechainFilter, 100.0);
    setParam(*plug, kMix, 50.0);
  }
  return plug;
}

// Stereo host blocks: one noise block per channel, or silence.
struct StereoBlock
{
  explicit StereoBlock(double amplitude)
    : left(noiseBlock(1u, amplitude)), right(noiseBlock(2u, amplitude)), outLeft(kBlockFrames),
      outRight(kBlockFrames)
  {
  }

  void run(Zentrel& plug)
  {
    const double* inputs[] = {left.data(), right.data()};
    double* outputs[] = {outLeft.data(), outRight.data()};
    plug.Process(inputs, 2, outputs, 2, kBlockFrames);
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
    benchmark::ClobberMemory();
  }

  std::vector<double> left;
  std::vector<double> right;
  std::vector<double> outLeft;
  std::vector<double> outRight;
};

void timeBlocks(benchmark::State& state, Zentrel& plug, StereoBlock& block, double sampleRate)
{
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    block.run(plug);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const double frames = static_cast<double>(state.iterations()) * kBlockFrames;
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  state.counters["ns_per_frame"] = wall.count() * 1e9 / frames;
  state.counters["percent_of_core"] = 100.0 * sampleRate * wall.count() / frames;
}

// Arguments: sample rate, settings.
void chainStereo(benchmark::State& state)
{
  const double sampleRate = static_cast<double>(state.range(0));
  auto plug = makeChain(sampleRate, static_cast<int>(state.range(1)));
  StereoBlock noise(0.5);
  timeBlocks(state, *plug, noise, sampleRate);
}

// Silence after a loud passage, at the defaults: one second of loud noise and
// five of silence, then the timed silent blocks. By then the recursive stages
// (the DC blockers first, after about three seconds) have decayed into
// subnormal values, where they stay: the arithmetic is IEEE, so the cost of
// subnormal operands shows here. With the second argument at 1 the benchmark
// sets the processor's flush-to-zero and denormals-are-zero modes around the
// timed blocks (the plug-in never does), so the difference between the two is
// what the subnormal arithmetic costs. Arguments: sample rate, flush to zero.
void chainSilenceAfterLoud(benchmark::State& state)
{
  const double sampleRate = static_cast<double>(state.range(0));
  auto plug = makeChain(sampleRate, 0);
  StereoBlock loud(0.9);
  StereoBlock silence(0.0);
  const auto blocksIn = [&](double seconds) { return static_cast<long>(seconds * sampleRate / kBlockFrames); };
  for (long b = 0; b < blocksIn(1.0); ++b)
    loud.run(*plug);
  for (long b = 0; b < blocksIn(5.0); ++b)
    silence.run(*plug);
  constexpr unsigned kFlushToZeroModes = 0x8040; // MXCSR FTZ | DAZ
  const unsigned modes = _mm_getcsr();
  if (state.range(1) != 0)
    _mm_setcsr(modes | kFlushToZeroModes);
  timeBlocks(state, *plug, silence, sampleRate);
  _mm_setcsr(modes);
}

void sixRates(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> second)
{
  for (std::int64_t value : second)
    for (int rate : {44100, 48000, 88200, 96000, 192000, 384000})
      b->Args({rate, value});
}
} // namespace

BENCHMARK(chainStereo)
    ->Apply([](benchmark::internal::Benchmark* b) { sixRates(b, {0, 1}); })
    ->ArgNames({"rate", "settings"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(chainSilenceAfterLoud)
    ->Apply([](benchmark::internal::Benchmark* b) { sixRates(b, {0, 1}); })
    ->ArgNames({"rate", "flush_to_zero"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
