#include <benchmark/benchmark.h>

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "StereoConvolution.h"
#include "ZTLCONV.h"

// The convolution of one channel at the six supported rates, next to JUCE's
// dsp::Convolution with the same response (the resampled built-in taps). Both
// run over the same noise in host blocks of kHostBlock frames. ns_per_sample is
// the time of one sample of one channel; the comparison entries time ours and
// the peers alternately inside every iteration, so their ratios are formed
// under the same load. JUCE partitions by the larger of its latency and the
// host block, so 64-frame host blocks make its latency 64 (and its zero-latency
// engine partition by 64 too).
namespace
{
constexpr int kHostBlock = 64;
constexpr std::size_t kSignalFrames = 1 << 15;

std::vector<float> noiseSignal()
{
  std::vector<float> signal(kSignalFrames);
  std::uint32_t seed = 1u;
  for (float& sample : signal)
  {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return signal;
}

// A convolution of ours, prepared for the rate with 64-sample blocks.
template <class Convolution>
Convolution prepared(double sampleRate, InstructionSet kernel)
{
  Convolution conv;
  conv.prepare(static_cast<float>(sampleRate), 64, kernel);
  return conv;
}

class OurConvolution
{
public:
  OurConvolution(double sampleRate, InstructionSet kernel) : mConv(prepared<ZTLCONV>(sampleRate, kernel)) {}

  bool runsOn(InstructionSet kernel) const { return mConv.kernel() == kernel; }

  void run(const std::vector<float>& in, std::vector<float>& out)
  {
    for (std::size_t start = 0; start < in.size(); start += kHostBlock)
      for (std::size_t frame = start; frame < start + kHostBlock; ++frame)
        out[frame] = mConv.processSample(in[frame]);
  }

  static constexpr int latency = 64;

private:
  ZTLCONV mConv;
};

// Both channels in one unit, fed in host blocks.
class OurStereoConvolution
{
public:
  OurStereoConvolution(double sampleRate, InstructionSet kernel)
      : mConv(prepared<StereoConvolution>(sampleRate, kernel))
  {
  }

  bool runsOn(InstructionSet kernel) const { return mConv.kernel() == kernel; }

  void run(const std::vector<float>& in, std::vector<float>& out)
  {
    // The right channel is the left one reversed: the same signal, other values per frame.
    const std::size_t frames = in.size() / 2;
    for (std::size_t start = 0; start < frames; start += kHostBlock)
      mConv.process(in.data() + start, in.data() + frames + start, out.data() + start, out.data() + frames + start,
                    kHostBlock);
  }

private:
  StereoConvolution mConv;
};

// Two channels the way the plug-in used to run them: one ZTLCONV each, one sample per call.
class TwoMonoConvolutions
{
public:
  TwoMonoConvolutions(double sampleRate, InstructionSet kernel)
      : mLeft(prepared<ZTLCONV>(sampleRate, kernel)), mRight(prepared<ZTLCONV>(sampleRate, kernel))
  {
  }

  void run(const std::vector<float>& in, std::vector<float>& out)
  {
    const std::size_t frames = in.size() / 2;
    for (std::size_t start = 0; start < frames; start += kHostBlock)
      for (std::size_t frame = start; frame < start + kHostBlock; ++frame)
      {
        out[frame] = mLeft.processSample(in[frame]);
        out[frames + frame] = mRight.processSample(in[frames + frame]);
      }
  }

private:
  ZTLCONV mLeft;
  ZTLCONV mRight;
};

class JuceConvolution
{
public:
  JuceConvolution(double sampleRate, int requestedLatency)
      : mConv(juce::dsp::Convolution::Latency{requestedLatency})
  {
    const std::vector<float> taps = ZTLCONV::resampledResponse(static_cast<float>(sampleRate));
    juce::AudioBuffer<float> response(1, static_cast<int>(taps.size()));
    response.copyFrom(0, 0, taps.data(), static_cast<int>(taps.size()));
    mConv.loadImpulseResponse(std::move(response), sampleRate, juce::dsp::Convolution::Stereo::no,
                              juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    mConv.prepare(juce::dsp::ProcessSpec{sampleRate, static_cast<juce::uint32>(kHostBlock), 1});
    mTaps = static_cast<int>(taps.size());
  }

  void run(const std::vector<float>& in, std::vector<float>& out)
  {
    for (std::size_t start = 0; start < in.size(); start += kHostBlock)
    {
      float* channel = out.data() + start;
      std::copy(in.begin() + start, in.begin() + start + kHostBlock, channel);
      juce::dsp::AudioBlock<float> block(&channel, 1, kHostBlock);
      mConv.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
  }

  int latency() const { return mConv.getLatency(); }
  bool holdsTheWholeResponse() const { return mConv.getCurrentIRSize() == mTaps; }

private:
  juce::dsp::Convolution mConv;
  int mTaps = 0;
};

template <typename Convolution>
double secondsToRun(Convolution& conv, const std::vector<float>& in, std::vector<float>& out)
{
  const auto start = std::chrono::steady_clock::now();
  conv.run(in, out);
  benchmark::DoNotOptimize(out.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both convolutions must compute the same thing: the outputs agree, each after its own latency.
bool sameResult(const std::vector<float>& ours, int ourLatency, const std::vector<float>& peer, int peerLatency)
{
  double error = 0.0;
  double level = 0.0;
  const std::size_t frames = kSignalFrames - static_cast<std::size_t>(std::max(ourLatency, peerLatency));
  for (std::size_t t = 0; t < frames; ++t)
  {
    const double a = ours[t + static_cast<std::size_t>(ourLatency)];
    const double b = peer[t + static_cast<std::size_t>(peerLatency)];
    error = std::max(error, std::fabs(a - b));
    level = std::max(level, std::fabs(a));
  }
  return error <= 1e-4 * level;
}

double nsPerSample(double seconds, std::int64_t iterations)
{
  return seconds * 1e9 / (static_cast<double>(iterations) * static_cast<double>(kSignalFrames));
}

template <typename Convolution>
void timeAlone(benchmark::State& state, Convolution& conv, const std::vector<float>& in)
{
  std::vector<float> out(in.size());
  double seconds = 0.0;
  for (auto _ : state)
    seconds += secondsToRun(conv, in, out);
  state.counters["ns_per_sample"] = nsPerSample(seconds, state.iterations());
}

void convolution(benchmark::State& state, InstructionSet kernel)
{
  OurConvolution conv(static_cast<double>(state.range(0)), kernel);
  if (!conv.runsOn(kernel))
    state.SkipWithError("this processor lacks the kernel's instruction set");
  timeAlone(state, conv, noiseSignal());
}

// The widest kernel on signals whose values may be slow to compute with:
// 0 noise, 1 a loud quarter then silence (the response rings out into tiny
// values), 2 subnormal noise throughout. The arithmetic stays IEEE, so any
// slowness of subnormal operands shows here.
void convolutionOnSignal(benchmark::State& state)
{
  OurConvolution conv(static_cast<double>(state.range(0)), InstructionSet::automatic);
  std::vector<float> in = noiseSignal();
  if (state.range(1) == 1)
    std::fill(in.begin() + static_cast<std::ptrdiff_t>(in.size() / 4), in.end(), 0.0f);
  else if (state.range(1) == 2)
    for (float& sample : in)
      sample *= 1e-39f;
  timeAlone(state, conv, in);
}

void juceConvolution(benchmark::State& state)
{
  JuceConvolution conv(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)));
  if (!conv.holdsTheWholeResponse())
    state.SkipWithError("JUCE did not load the whole response");
  timeAlone(state, conv, noiseSignal());
  state.counters["latency"] = conv.latency();
}

// Runs every contestant once in each iteration, in turn, so that the ratios of
// their summed times are formed under the same load; returns the sums.
template <class... Contestant>
std::array<double, sizeof...(Contestant)> timeAlternately(benchmark::State& state, Contestant... contestants)
{
  std::array<double, sizeof...(Contestant)> seconds{};
  for (auto _ : state)
  {
    std::size_t next = 0;
    ((seconds[next++] += contestants()), ...);
  }
  return seconds;
}

void convolutionVsJuce(benchmark::State& state, InstructionSet kernel)
{
  const double sampleRate = static_cast<double>(state.range(0));
  OurConvolution ours(sampleRate, kernel);
  if (!ours.runsOn(kernel))
    state.SkipWithError("this processor lacks the kernel's instruction set");
  JuceConvolution juce64(sampleRate, 64);
  JuceConvolution juce0(sampleRate, 0);
  const std::vector<float> in = noiseSignal();
  std::vector<float> outOurs(in.size());
  std::vector<float> out64(in.size());
  std::vector<float> out0(in.size());

  const auto [secondsOurs, seconds64, seconds0] =
    timeAlternately(state, [&] { return secondsToRun(ours, in, outOurs); },
                    [&] { return secondsToRun(juce64, in, out64); }, [&] { return secondsToRun(juce0, in, out0); });
  if (!sameResult(outOurs, OurConvolution::latency, out64, juce64.latency())
      || !sameResult(outOurs, OurConvolution::latency, out0, juce0.latency()))
    state.SkipWithError("the convolutions disagree");

  const std::int64_t iterations = state.iterations();
  state.counters["ns_per_sample"] = nsPerSample(secondsOurs, iterations);
  state.counters["juce64_ns"] = nsPerSample(seconds64, iterations);
  state.counters["juce0_ns"] = nsPerSample(seconds0, iterations);
  state.counters["x_juce64"] = secondsOurs / seconds64;
  state.counters["x_juce0"] = secondsOurs / seconds0;
}

// Both channels in one unit against one ZTLCONV per channel, per frame (both
// channels), and against JUCE's dsp::Convolution (64-sample latency) per
// channel; x_two_mono is the unit's time over the two instances' and x_juce64
// half the unit's time over JUCE's on one channel, in the same iterations.
void stereoConvolution(benchmark::State& state, InstructionSet kernel)
{
  const double sampleRate = static_cast<double>(state.range(0));
  OurStereoConvolution pair(sampleRate, kernel);
  if (!pair.runsOn(kernel))
    state.SkipWithError("this processor lacks the kernel's instruction set");
  TwoMonoConvolutions mono(sampleRate, kernel);
  JuceConvolution juce(sampleRate, 64);
  const std::vector<float> left = noiseSignal();
  const std::vector<float> right(left.rbegin(), left.rend());
  std::vector<float> in(left);
  in.insert(in.end(), right.begin(), right.end());
  std::vector<float> outPair(in.size());
  std::vector<float> outMono(in.size());
  std::vector<float> outJuce(left.size());
  const auto [secondsPair, secondsMono, secondsJuce] =
    timeAlternately(state, [&] { return secondsToRun(pair, in, outPair); },
                    [&] { return secondsToRun(mono, in, outMono); }, [&] { return secondsToRun(juce, left, outJuce); });
  if (outPair != outMono)
    state.SkipWithError("the stereo unit and the two instances disagree");
  const std::int64_t iterations = state.iterations();
  state.counters["ns_per_frame"] = nsPerSample(secondsPair, iterations);
  state.counters["two_mono_ns_per_frame"] = nsPerSample(secondsMono, iterations);
  state.counters["juce64_ns_per_sample"] = nsPerSample(secondsJuce, iterations);
  state.counters["x_two_mono"] = secondsPair / secondsMono;
  state.counters["x_juce64"] = secondsPair / 2.0 / secondsJuce;
}

void sixRates(benchmark::internal::Benchmark* b)
{
  for (int rate : {44100, 48000, 88200, 96000, 192000, 384000})
    b->Arg(rate);
}

void sixRatesThreeSignals(benchmark::internal::Benchmark* b)
{
  for (int signal : {0, 1, 2})
    for (int rate : {44100, 48000, 88200, 96000, 192000, 384000})
      b->Args({rate, signal});
}

void sixRatesBothLatencies(benchmark::internal::Benchmark* b)
{
  for (int latency : {64, 0})
    for (int rate : {44100, 48000, 88200, 96000, 192000, 384000})
      b->Args({rate, latency});
}
} // namespace

BENCHMARK_CAPTURE(convolution, scalar, InstructionSet::scalar)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convolution, sse2, InstructionSet::sse2)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convolution, avx2, InstructionSet::avx2)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convolution, avx512, InstructionSet::avx512)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stereoConvolution, scalar, InstructionSet::scalar)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stereoConvolution, sse2, InstructionSet::sse2)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stereoConvolution, avx2, InstructionSet::avx2)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stereoConvolution, avx512, InstructionSet::avx512)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK(convolutionOnSignal)
    ->Apply(sixRatesThreeSignals)
    ->ArgNames({"rate", "signal"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(juceConvolution)->Apply(sixRatesBothLatencies)->ArgNames({"rate", "latency"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convolutionVsJuce, scalar, InstructionSet::scalar)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convolutionVsJuce, sse2, InstructionSet::sse2)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convolutionVsJuce, avx2, InstructionSet::avx2)->Apply(sixRates)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convolutionVsJuce, avx512, InstructionSet::avx512)->Apply(sixRates)->Unit(benchmark::kMillisecond);
