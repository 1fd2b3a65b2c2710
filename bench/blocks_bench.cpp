/*
 * Benchmarks each block of the processing chain on its own over a 4096-sample test tone, one block
 * per benchmark. Each benchmark builds its block once, outside the timed loop, so filter, envelope
 * and delay state carries from one iteration into the next. Every iteration feeds the same signal,
 * and DoNotOptimize keeps the results from being discarded. reportPerSample then turns the
 * iteration count into samples processed and a time per sample.
 */
#include "Biquad.h"
#include "DCBlocker.h"
#include "VUClass.h"
#include "ZTLCOMP.h"
#include "ZTLHARM.h"
#include "maxiDelayline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kBlockSize = 4096;

// A program-like test signal: a decaying 220 Hz tone, so envelopes and filters do real work.
std::vector<double> testSignal()
{
  // The tone's amplitude starts at 0.8 and falls by e^(-i/2048), reaching about 0.8 * e^-2 ≈ 0.11
  // at the last sample, 4095.
  std::vector<double> signal(kBlockSize);
  for (int i = 0; i < kBlockSize; ++i)
    signal[i] = 0.8 * std::sin(2.0 * 3.141592653589793 * 220.0 * i / 44100.0) * std::exp(-i / 2048.0);
  return signal;
}

std::vector<float> testSignalFloat()
{
  const std::vector<double> signal = testSignal();
  // Each double is narrowed to float, for the blocks that process floats.
  return std::vector<float>(signal.begin(), signal.end());
}

void reportPerSample(benchmark::State& state)
{
  // Items are samples: iterations times 4096.
  state.SetItemsProcessed(state.iterations() * kBlockSize);
  // Seconds per sample; the console output shows it with an SI prefix (ns).
  state.counters["time_per_sample"] = benchmark::Counter(
    static_cast<double>(kBlockSize), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace

// Over the whole block, as the chain calls it; ZTLHARM::shapeSample is the per-sample definition.
static void BM_WaveshaperProcess(benchmark::State& state)
{
  const std::vector<double> signal = testSignal();
  std::vector<double> buffer(kBlockSize);
  ZTLHARM harm;
  for (auto _ : state) {
    // Refilled every iteration so each pass shapes the original tone rather than the previous
    // pass's output; the copy's cost is inside the timing.
    buffer = signal;
    harm.process(buffer.data(), kBlockSize, 0.095);
    benchmark::DoNotOptimize(buffer.data());
  }
  reportPerSample(state);
}
BENCHMARK(BM_WaveshaperProcess);

static void BM_WaveshaperSample(benchmark::State& state)
{
  const std::vector<double> signal = testSignal();
  std::vector<double> buffer(kBlockSize);
  for (auto _ : state) {
    buffer = signal;
    for (double& sample : buffer)
      sample = ZTLHARM::shapeSample(sample, 0.095);
    benchmark::DoNotOptimize(buffer.data());
  }
  reportPerSample(state);
}
BENCHMARK(BM_WaveshaperSample);

static void BM_CompressorProcess(benchmark::State& state)
{
  const std::vector<float> signal = testSignalFloat();
  ZTLCOMP comp;
  // Prepared for 44100 Hz, the rate the test tone was generated at.
  comp.prepare(44100.0);
  comp.setThreshold(8.0);
  comp.setTimeConstant(5);
  comp.setDCThreshold(0.1);
  comp.setSidechainFreq(100.0);
  for (auto _ : state) {
    for (float sample : signal)
      benchmark::DoNotOptimize(comp.process(sample));
  }
  reportPerSample(state);
}
BENCHMARK(BM_CompressorProcess);

static void BM_BiquadProcess(benchmark::State& state)
{
  const std::vector<double> signal = testSignal();
  Biquad bq;
  // The cutoff is passed normalised to the sample rate: 100 / 44100 ≈ 0.00227.
  bq.setBiquad(kHighpass, 100.0 / 44100.0, 0.707, 0.0);
  for (auto _ : state) {
    for (double sample : signal)
      benchmark::DoNotOptimize(bq.process(sample));
  }
  reportPerSample(state);
}
BENCHMARK(BM_BiquadProcess);

static void BM_VUProcess(benchmark::State& state)
{
  const std::vector<double> signal = testSignal();
  VUClass vu;
  for (auto _ : state) {
    for (double sample : signal)
      benchmark::DoNotOptimize(vu.Process(sample, 44100.0));
  }
  reportPerSample(state);
}
BENCHMARK(BM_VUProcess);

static void BM_DelayLineDl(benchmark::State& state)
{
  const std::vector<double> signal = testSignal();
  const auto line = std::make_unique<maxiDelayline>();
  for (auto _ : state) {
    for (double sample : signal)
      benchmark::DoNotOptimize(line->dl(sample, 64));
  }
  reportPerSample(state);
}
BENCHMARK(BM_DelayLineDl);

static void BM_DCBlockerProcess(benchmark::State& state)
{
  const std::vector<float> signal = testSignalFloat();
  DCBlocker blocker;
  blocker.prepare(44100.0f);
  for (auto _ : state) {
    for (float sample : signal)
      benchmark::DoNotOptimize(blocker.process(sample));
  }
  reportPerSample(state);
}
BENCHMARK(BM_DCBlockerProcess);
