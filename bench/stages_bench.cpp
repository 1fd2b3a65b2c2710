/*
 * Times five stages of the chain separately on fixed stereo noise. Each benchmark builds its
 * stage's state once, then timeStage calls the stage's slice lambda at offsets 0, 64, …, 448 and
 * sums only the wall time of those eight calls. Stage state (shapers, filters, compressors, delay
 * lines, blockers, meter) persists across iterations, while the input buffers never change, so
 * every iteration replays the same 512 frames through settled state.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Biquad.h"
#include "DCBlocker.h"
#include "StereoConvolution.h"
#include "VUClass.h"
#include "ZTLCOMP.h"
#include "ZTLHARM.h"
#include "maxiDelayline.h"

// The blocks of the chain stage by stage, stereo at 48 kHz, as the chain runs
// them: over slices of 64 frames, 512 frames per iteration, on the widest
// instruction set. ns_per_frame is the time of one stereo frame of the stage.
//   driveShaper          input gain, waveshaper, the division before the convolution
//   convolution          both channels' convolution
//   detectorCompressor   the key's float stage, the compressor (filter: the
//                        sidechain high-pass in front of it)
//   mixDCBlocker         dry delay, make-up and mix, DC blocker
//   meter                the meter's input and the VU ballistics
namespace
{
constexpr double kRate = 48000.0;
constexpr int kFrames = 512;
constexpr int kSlice = 64;
// Equals 10^(-18/20); driveShaper multiplies by it before shaping and divides by it afterwards.
constexpr double kInputGain = 0.5011872336272722; // the default -18 dB

struct Stereo
{
  std::vector<double> channel[2];

  explicit Stereo(double amplitude)
  {
    // One seed runs through both channels, so the right channel continues the left's sequence and
    // the two differ.
    std::uint32_t seed = 1u;
    for (std::vector<double>& samples : channel)
    {
      samples.resize(kFrames);
      for (double& x : samples)
      {
        seed = seed * 1664525u + 1013904223u;
        // seed >> 8 spans 0 to 16777215; dividing by 8388608 gives [0, 2), and subtracting 1 gives
        // [-1, 1) before scaling, so 8388608 maps to 0.
        x = amplitude * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
      }
    }
  }
};

template <class Slice>
void timeStage(benchmark::State& state, Slice slice)
{
  double seconds = 0.0;
  for (auto _ : state)
  {
    const auto start = std::chrono::steady_clock::now();
    for (int offset = 0; offset < kFrames; offset += kSlice)
      slice(offset);
    // Forces the stage's stores to complete before the clock is read, so they are not left outside
    // the measurement.
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // For example, 512 frames taking 10 µs in total over one iteration give about 19.5 ns per frame.
  state.counters["ns_per_frame"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * kFrames);
}

void driveShaper(benchmark::State& state)
{
  const Stereo in(0.5);
  ZTLHARM shapers[2];
  // The shaper's output for zero input, subtracted below so that silence stays zero after the
  // division.
  const double silence = ZTLHARM::shapeSample(0.0, 0.095);
  double shaped[kSlice];
  float unDriven[2][kSlice];
  timeStage(state, [&](int offset) {
    for (int c = 0; c < 2; ++c)
    {
      for (int i = 0; i < kSlice; ++i)
        shaped[i] = in.channel[c][offset + i] * kInputGain;
      // Each channel has its own shaper, so their state does not mix.
      shapers[c].process(shaped, kSlice, 0.095);
      for (int i = 0; i < kSlice; ++i)
        unDriven[c][i] = static_cast<float>((shaped[i] - silence) / kInputGain);
    }
    benchmark::DoNotOptimize(unDriven);
  });
}

void convolution(benchmark::State& state)
{
  const Stereo in(0.5);
  // The convolution takes floats; the conversion happens once, outside the timing.
  std::vector<float> left(in.channel[0].begin(), in.channel[0].end());
  std::vector<float> right(in.channel[1].begin(), in.channel[1].end());
  StereoConvolution conv;
  // Prepared with 64-sample blocks, the same size as kSlice.
  conv.prepare(static_cast<float>(kRate), 64);
  float out[2][kSlice];
  timeStage(state, [&](int offset) {
    // One call convolves both channels' slices.
    conv.process(left.data() + offset, right.data() + offset, out[0], out[1], kSlice);
    benchmark::DoNotOptimize(out);
  });
}

// Argument: 1 with the sidechain filter at 100 Hz.
void detectorCompressor(benchmark::State& state)
{
  const bool filtered = state.range(0) != 0;
  const Stereo key(0.3);
  ZTLCOMP compressors[2];
  Biquad filters[2];
  for (int c = 0; c < 2; ++c)
  {
    compressors[c].prepare(kRate);
    compressors[c].setThreshold(10.0);
    compressors[c].setTimeConstant(5);
    compressors[c].setDCThreshold(0.1);
    // Both filters are configured either way, but they are run only when the argument is nonzero.
    compressors[c].setSidechainFreq(filtered ? 100.0 : 0.0);
    filters[c].setBiquad(kHighpass, 100.0 / kRate, 0.707, 0.0);
  }
  double gain[2][kSlice];
  timeStage(state, [&](int offset) {
    // Frames form the outer loop and channels the inner one, so the two compressors alternate
    // sample by sample.
    for (int i = 0; i < kSlice; ++i)
      for (int c = 0; c < 2; ++c)
      {
        float x = static_cast<float>(key.channel[c][offset + i] * kInputGain);
        if (filtered)
          x = static_cast<float>(filters[c].process(static_cast<double>(x)));
        gain[c][i] = static_cast<double>(compressors[c].process(x));
      }
    benchmark::DoNotOptimize(gain);
  });
}

void mixDCBlocker(benchmark::State& state)
{
  const Stereo in(0.5);
  const Stereo wet(0.3);
  auto delays = std::make_unique<maxiDelayline[]>(2);
  DCBlocker blockers[2];
  for (DCBlocker& blocker : blockers)
    blocker.prepare(static_cast<float>(kRate));
  constexpr double kMix = 0.5;
  double dry[kSlice];
  double out[2][kSlice];
  timeStage(state, [&](int offset) {
    for (int c = 0; c < 2; ++c)
    {
      // Fills dry with this channel's 64 frames passed through its delay line, with 64 as the
      // delay argument.
      delays[c].dl(in.channel[c].data() + offset, dry, kSlice, 64);
      for (int i = 0; i < kSlice; ++i)
      {
        // Applies the make-up stage's fixed factors to the wet signal.
        const double compressed = ((wet.channel[c][offset + i] * 0.8) * 1.0) * 3.2734069487883053;
        // At a mix of 0.5 this is the average: dry 0.2 and compressed 0.4 give 0.3.
        const double mix = (1.0 - kMix) * dry[i] + compressed * kMix;
        // The mix is narrowed to float for the DC blocker, and the result is widened back to
        // double.
        out[c][i] = static_cast<double>(blockers[c].process(static_cast<float>(mix)));
      }
    }
    benchmark::DoNotOptimize(out);
  });
}

void meter(benchmark::State& state)
{
  const Stereo gains(0.5);
  // One meter serves both channels.
  VUClass vu;
  double value = 0.0;
  timeStage(state, [&](int offset) {
    for (int i = 0; i < kSlice; ++i)
    {
      const double left = std::fabs(gains.channel[0][offset + i]);
      const double right = std::fabs(gains.channel[1][offset + i]);
      // A right value of exactly 1.0 selects left alone; this noise never exceeds 0.5, so here
      // fmax of the two magnitudes always runs.
      value = vu.Process(right == 1.0 ? left : std::fmax(left, right), kRate);
    }
    benchmark::DoNotOptimize(value);
  });
}
} // namespace

BENCHMARK(driveShaper)->Unit(benchmark::kMicrosecond);
BENCHMARK(convolution)->Unit(benchmark::kMicrosecond);
// Runs unfiltered (0) and with the 100 Hz sidechain high-pass (1).
BENCHMARK(detectorCompressor)->Arg(0)->Arg(1)->ArgName("filter")->Unit(benchmark::kMicrosecond);
BENCHMARK(mixDCBlocker)->Unit(benchmark::kMicrosecond);
BENCHMARK(meter)->Unit(benchmark::kMicrosecond);
