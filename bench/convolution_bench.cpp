#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ZTLCONV.h"

namespace
{
constexpr std::size_t kBufferFrames = 1 << 16;

std::vector<float> noiseBuffer()
{
  std::vector<float> buffer(kBufferFrames);
  std::uint32_t seed = 1u;
  for (float& sample : buffer)
  {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return buffer;
}

// Per-sample cost of the convolution at one rate, the block steps included;
// time_per_sample is the average duration of one processSample call.
void processSampleAtRate(benchmark::State& state)
{
  ZTLCONV conv;
  conv.prepare(static_cast<float>(state.range(0)), 64);
  const std::vector<float> input = noiseBuffer();
  for (auto _ : state)
  {
    float last = 0.0f;
    for (float sample : input)
      last = conv.processSample(sample);
    benchmark::DoNotOptimize(last);
  }
  const auto samples = static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kBufferFrames);
  state.SetItemsProcessed(samples);
  state.counters["time_per_sample"] = benchmark::Counter(
      static_cast<double>(kBufferFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(processSampleAtRate)->Arg(44100)->Arg(48000)->Arg(88200)->Arg(96000)->Arg(192000)->Arg(384000)
    ->Unit(benchmark::kMillisecond);
