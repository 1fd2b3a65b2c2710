#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Zentrel.h"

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

// One stereo 512-frame block through the whole chain per iteration, at the
// default settings. ns_per_frame is the wall time of one frame; realtime_factor
// is the audio seconds processed per wall second.
void stereoBlockAtRate(benchmark::State& state)
{
  const double sampleRate = static_cast<double>(state.range(0));
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  plug->Initialize();
  plug->SetupProcessing(sampleRate, kBlockFrames);

  const std::vector<double> left = noiseBlock(1u, 0.5);
  const std::vector<double> right = noiseBlock(2u, 0.5);
  std::vector<double> outLeft(kBlockFrames);
  std::vector<double> outRight(kBlockFrames);
  const double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};

  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
  {
    plug->Process(inputs, 2, outputs, 2, kBlockFrames);
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

  const double frames = static_cast<double>(state.iterations()) * kBlockFrames;
  state.SetItemsProcessed(static_cast<std::int64_t>(frames));
  state.counters["ns_per_frame"] = wall.count() * 1e9 / frames;
  state.counters["realtime_factor"] = frames / sampleRate / wall.count();
}
} // namespace

BENCHMARK(stereoBlockAtRate)->Arg(44100)->Arg(48000)->Arg(96000)->Arg(192000)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
