// zentrel-chain-figures: measures what a user hears from the chain in the situations that used to
// go wrong, through the plug-in's public processing interface only (headless base):
//   Input Gain steps under noise, silence at low Input Gain, a single non-finite input sample,
//   a non-finite sidechain sample, huge finite inputs, the "Bypass" 0 output's delay.
// usage: zentrel-chain-figures                 prints every figure
//        zentrel-chain-figures render OUT.raw  writes 3 s of the default chain on noise and on
//                                              music-like input (float64, L R interleaved)
//        zentrel-chain-figures compare A B     largest difference of two such renders after 1 s

#include "Zentrel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds fresh Zentrel instances at 44.1 kHz with 512-frame blocks and sets their parameters
// through OnParamChange as host changes. Each scenario feeds generated noise or tone material
// through Process on four inputs, main L and R and then sidechain L and R, into two outputs, and
// prints what it measures. Every scenario makes its own instance, so no state carries over between
// figures. main either prints all the figures, writes a raw render of the default chain, or
// compares two such renders.
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

using Channel = std::vector<double>;

struct Signal
{
  // in[0] and in[1] are the main pair and in[2] and in[3] the sidechain pair; inputs not assigned
  // stay silent.
  Channel in[4];
  Channel out[2];

  explicit Signal(int frames)
  {
    for (Channel& c : in)
      c.assign(static_cast<size_t>(frames), 0.0);
    for (Channel& c : out)
      c.assign(static_cast<size_t>(frames), 0.0);
  }
  // The length comes from in[0], so callers replace channels only with ones of the same length.
  int Frames() const { return static_cast<int>(in[0].size()); }
};

Channel Noise(int frames, double peak, std::uint32_t seed)
{
  Channel out(static_cast<size_t>(frames));
  for (double& x : out)
  {
    // Unsigned arithmetic wraps modulo 2^32. seed >> 8 keeps 24 bits, 0 to 16777215; dividing by
    // 8388608 (2^23) gives 0 up to nearly 2, so after subtracting 1 each sample lies in [-peak,
    // peak).
    seed = seed * 1664525u + 1013904223u;
    x = peak * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
  }
  return out;
}

// Three detuned tones with a slow swell and a little noise: a stand-in for program material.
Channel MusicLike(int frames, double peak, std::uint32_t seed)
{
  const Channel hiss = Noise(frames, 0.05, seed);
  Channel out(static_cast<size_t>(frames));
  const double pi = 3.141592653589793;
  for (int i = 0; i < frames; ++i)
  {
    const double t = i / kRate;
    // The swell stays between 0.2 and 1.0, and the tone amplitudes sum to 1.0, so the output never
    // exceeds peak times 1.05 once the hiss is added.
    const double swell = 0.6 + 0.4 * std::sin(2 * pi * 0.7 * t);
    // The seed also shifts the phase of the middle tone, so different seeds give channels that
    // differ.
    const double tones = 0.5 * std::sin(2 * pi * 110.0 * t) + 0.3 * std::sin(2 * pi * 331.0 * t + seed) +
                         0.2 * std::sin(2 * pi * 1247.0 * t);
    out[static_cast<size_t>(i)] = peak * (swell * tones + hiss[static_cast<size_t>(i)]);
  }
  return out;
}

std::unique_ptr<Zentrel> MakeRunning()
{
  // Initialize and SetupProcessing both run before the instance is returned, so callers can
  // process at once.
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  plug->Initialize();
  plug->SetupProcessing(kRate, kBlock);
  return plug;
}

void Set(Zentrel& plug, int paramIdx, double value)
{
  // OnParamChange is what makes the plug-in take up the new value; writing the parameter alone
  // would not apply it.
  plug.GetParam(paramIdx)->Set(value);
  plug.OnParamChange(paramIdx, kHost, -1);
}

// Processes frames [from, to) in host blocks.
void Run(Zentrel& plug, Signal& s, int from, int to)
{
  for (int offset = from; offset < to; offset += kBlock)
  {
    // The last block may be short: two seconds are 88200 frames, 172 full blocks and one block of
    // 136.
    const int n = std::min(kBlock, to - offset);
    const double* in[4];
    double* out[2];
    for (int c = 0; c < 4; ++c)
      in[c] = s.in[c].data() + offset;
    for (int c = 0; c < 2; ++c)
      out[c] = s.out[c].data() + offset;
    plug.Process(in, 4, out, 2, n);
  }
}

struct Span
{
  double peak = 0.0;
  // Stays -1 if no finite sample in the span is above zero.
  int peakFrame = -1;
  int above = 0;      // frames whose magnitude exceeds the given level
  int lastAbove = -1;
  int nonFinite = 0;
};

Span Measure(const Channel& x, int from, int to, double level)
{
  Span span;
  for (int i = from; i < to; ++i)
  {
    const double v = x[static_cast<size_t>(i)];
    // Non-finite samples are only counted; they take no part in the peak or the count above the
    // level.
    if (!std::isfinite(v))
    {
      ++span.nonFinite;
      continue;
    }
    if (std::fabs(v) > span.peak)
    {
      span.peak = std::fabs(v);
      span.peakFrame = i;
    }
    if (std::fabs(v) > level)
    {
      ++span.above;
      span.lastAbove = i;
    }
  }
  return span;
}

double RmsDb(const Channel& x, int from, int to)
{
  double sum = 0.0;
  for (int i = from; i < to; ++i)
    sum += x[static_cast<size_t>(i)] * x[static_cast<size_t>(i)];
  // Mean square in decibels; a span of all zeros gives minus infinity.
  return 10.0 * std::log10(sum / (to - from));
}

void InputGainSteps()
{
  std::printf("Input Gain steps, noise at peak 0.25, 44.1 kHz, defaults otherwise; step at 2 s:\n");
  const struct
  {
    double from, to;
  } steps[] = {{0, -96}, {-18, -60}, {-96, 0}, {-60, -18}, {0, -18}};
  // The step falls at frame 88200, and the window after it is 8820 frames, 200 ms.
  const int stepFrame = 2 * static_cast<int>(kRate);
  const int window = static_cast<int>(0.2 * kRate);
  for (const auto& step : steps)
  {
    auto plug = MakeRunning();
    Signal s(stepFrame + static_cast<int>(kRate));
    s.in[0] = Noise(s.Frames(), 0.25, 1);
    s.in[1] = Noise(s.Frames(), 0.25, 2);
    Set(*plug, kInputGain, step.from);
    Run(*plug, s, 0, stepFrame);
    // A level of 1.0 counts frames above 0 dBFS.
    const Span before = Measure(s.out[0], stepFrame - window, stepFrame, 1.0);
    Set(*plug, kInputGain, step.to);
    Run(*plug, s, stepFrame, s.Frames());
    const Span l = Measure(s.out[0], stepFrame, stepFrame + window, 1.0);
    const Span r = Measure(s.out[1], stepFrame, stepFrame + window, 1.0);
    // Peak over the whole second after the step, not only the 200 ms window.
    const Span rest = Measure(s.out[0], stepFrame, s.Frames(), 1.0);
    std::printf("  %4.0f -> %4.0f dB: peak before %.4g; next 200 ms peak %.6g (L) %.6g (R), frames above 0 dBFS "
                "%d (L) %d (R); peak in the 1 s after %.6g\n",
                step.from, step.to, before.peak, l.peak, r.peak, l.above, r.above, rest.peak);
  }
}

void SilenceThump()
{
  std::printf("Silence in at a fixed Input Gain, defaults otherwise:\n");
  const int frames = 2 * static_cast<int>(kRate);
  for (double gain : {-96.0, -60.0, -18.0, 0.0})
  {
    auto plug = MakeRunning();
    Set(*plug, kInputGain, gain);
    Signal s(frames);
    Run(*plug, s, 0, frames);
    const Span start = Measure(s.out[0], 0, frames, 0.01);
    // A level of 0.0 makes above count every frame that is not exactly zero.
    const Span any = Measure(s.out[0], 0, frames, 0.0);
    std::printf("  %4.0f dB: peak %.6g at frame %d, %d frames above 0.01 (last %d), %d frames not exactly 0\n", gain,
                start.peak, start.peakFrame, start.above, start.lastAbove, any.above);
  }
  std::printf("Silence in, Input Gain changed at 1 s:\n");
  for (const auto& step : {std::pair<double, double>{-18, -96}, {-18, -60}, {-60, -18}})
  {
    auto plug = MakeRunning();
    Set(*plug, kInputGain, step.first);
    Signal s(frames);
    const int at = static_cast<int>(kRate);
    Run(*plug, s, 0, at);
    Set(*plug, kInputGain, step.second);
    Run(*plug, s, at, frames);
    const Span after = Measure(s.out[0], at, frames, 0.01);
    // Counts over the full two seconds, including the time before the change.
    const Span any = Measure(s.out[0], 0, frames, 0.0);
    std::printf("  %4.0f -> %4.0f dB: peak after the change %.6g, %d frames above 0.01, %d frames not exactly 0\n",
                step.first, step.second, after.peak, after.above, any.above);
  }
}

struct Poison
{
  int channel;  // input 0..3
  double value;
  const char* name;
};

void NonFiniteInputs()
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Poison poisons[] = {{0, nan, "NaN in main L"},
                            {1, inf, "+Inf in main R"},
                            {0, -inf, "-Inf in main L"},
                            {2, nan, "NaN in sidechain L (external key)"},
                            {3, inf, "+Inf in sidechain R (external key)"}};
  const struct
  {
    const char* name;
    std::function<void(Zentrel&)> apply;
  } settings[] = {
    {"defaults", [](Zentrel&) {}},
    {"mix 0", [](Zentrel& p) { Set(p, kMix, 0); }},
    {"bypass 0", [](Zentrel& p) { Set(p, kBypass, 0); }},
    {"sidechain filter 200 Hz", [](Zentrel& p) { Set(p, kSidechainFilter, 200); }},
  };
  std::printf("One non-finite input sample at frame 10000 of 2 s of noise (peak 0.5, Input Gain 0 dB);\n"
              "  non-finite output frames after it (L, R), then after an OnReset 30 frames after it:\n");
  const int frames = 2 * static_cast<int>(kRate);
  const int at = 10000;
  for (const auto& setting : settings)
    for (const Poison& poison : poisons)
    {
      auto plug = MakeRunning();
      Set(*plug, kInputGain, 0);
      setting.apply(*plug);
      // Sidechain poisons need the external key switched on, or those inputs would not feed the
      // chain.
      if (poison.channel >= 2)
        Set(*plug, kExternalSidechain, 1);
      Signal s(frames);
      for (int c = 0; c < 4; ++c)
        s.in[c] = Noise(frames, 0.5, 10u + static_cast<std::uint32_t>(c));
      s.in[poison.channel][at] = poison.value;
      Run(*plug, s, 0, frames);
      const int l = Measure(s.out[0], 0, frames, 1.0).nonFinite;
      const int r = Measure(s.out[1], 0, frames, 1.0).nonFinite;

      auto again = MakeRunning();
      Set(*again, kInputGain, 0);
      setting.apply(*again);
      if (poison.channel >= 2)
        Set(*again, kExternalSidechain, 1);
      // The second instance gets the same poisoned input, is reset 30 frames after the bad sample,
      // and is counted only from the reset on.
      Signal t = s;
      Run(*again, t, 0, at + 30);
      again->OnReset();
      Run(*again, t, at + 30, frames);
      const int lr = Measure(t.out[0], at + 30, frames, 1.0).nonFinite;
      const int rr = Measure(t.out[1], at + 30, frames, 1.0).nonFinite;
      std::printf("  %-24s %-36s %6d %6d | after reset %6d %6d\n", setting.name, poison.name, l, r, lr, rr);
    }
}

void SidechainNaNLevel()
{
  std::printf("External key, the same noise (peak 0.9) on both key channels, one NaN in key L at 0.5 s;\n"
              "  main input the same noise (peak 0.25) in both channels; output level L - R in the 2 s after:\n");
  const int frames = 3 * static_cast<int>(kRate);
  for (double filter : {0.0, 200.0})
  {
    auto plug = MakeRunning();
    Set(*plug, kExternalSidechain, 1);
    Set(*plug, kThreshold, 5);
    Set(*plug, kSidechainFilter, filter);
    Signal s(frames);
    s.in[0] = Noise(frames, 0.25, 3);
    // Identical main and key channels mean that any L - R level difference comes from the single
    // NaN in key L.
    s.in[1] = s.in[0];
    s.in[2] = Noise(frames, 0.9, 4);
    s.in[3] = s.in[2];
    const int at = static_cast<int>(kRate / 2);
    s.in[2][at] = std::numeric_limits<double>::quiet_NaN();
    Run(*plug, s, 0, frames);
    // Measured from 1000 frames after the NaN to the end.
    const double before = RmsDb(s.out[0], at + 1000, frames) - RmsDb(s.out[1], at + 1000, frames);
    plug->OnReset();
    // Putting key R's sample back where the NaN was makes the keys identical again; the reset
    // instance then processes the same three seconds from the start, overwriting the outputs.
    s.in[2][at] = s.in[3][at];
    Run(*plug, s, 0, frames);
    const double afterReset = RmsDb(s.out[0], at + 1000, frames) - RmsDb(s.out[1], at + 1000, frames);
    std::printf("  sidechain filter %3.0f Hz: L - R = %+.2f dB; the same key without the NaN after an OnReset: "
                "%+.2f dB\n", filter, before, afterReset);
  }
}

void HugeFiniteInputs()
{
  const struct
  {
    const char* name;
    std::function<void(Zentrel&)> apply;
  } settings[] = {
    {"defaults", [](Zentrel&) {}},
    {"input gain 0, threshold 10", [](Zentrel& p) { Set(p, kInputGain, 0); Set(p, kThreshold, 10); }},
    {"mix 0", [](Zentrel& p) { Set(p, kMix, 0); }},
    {"mix 50, output +20", [](Zentrel& p) { Set(p, kMix, 50); Set(p, kOutput, 20); }},
    {"external key, filter 1000 Hz", [](Zentrel& p) { Set(p, kExternalSidechain, 1); Set(p, kSidechainFilter, 1000); }},
    {"external key, auto release", [](Zentrel& p) { Set(p, kExternalSidechain, 1); Set(p, kTimeConstant, 4); }},
  };
  std::printf("Huge finite inputs on all four channels (random signs), 1 s; non-finite output frames (L+R):\n");
  const int frames = static_cast<int>(kRate);
  for (double peak : {static_cast<double>(FLT_MAX), 1e300, DBL_MAX})
  {
    std::printf("  peak %.3g:", peak);
    for (const auto& setting : settings)
    {
      auto plug = MakeRunning();
      setting.apply(*plug);
      Signal s(frames);
      for (int c = 0; c < 4; ++c)
      {
        s.in[c] = Noise(frames, 1.0, 20u + static_cast<std::uint32_t>(c));
        for (double& x : s.in[c])
          x = x < 0 ? -peak : peak;
      }
      Run(*plug, s, 0, frames);
      std::printf(" %s %d;", setting.name,
                  Measure(s.out[0], 0, frames, 0).nonFinite + Measure(s.out[1], 0, frames, 0).nonFinite);
    }
    std::printf("\n");
  }
}

void BypassDelay()
{
  auto plug = MakeRunning();
  Set(*plug, kBypass, 0);
  Signal s(2000);
  s.in[0] = Noise(2000, 0.5, 5);
  Run(*plug, s, 0, 2000);
  int delay = -1;
  // Looks for the smallest delay from 0 to 128 at which every output sample exactly equals the
  // input that many frames earlier; the delay stays -1 if none matches.
  for (int d = 0; d <= 128 && delay < 0; ++d)
  {
    bool same = true;
    for (int i = d; i < 2000 && same; ++i)
      same = s.out[0][static_cast<size_t>(i)] == s.in[0][static_cast<size_t>(i - d)];
    if (same)
      delay = d;
  }
  std::printf("\"Bypass\" 0: output is the input delayed by %d frames (latency reported: %d)\n", delay,
              plug->GetLatency());
}

// Three seconds are 132300 frames for each material.
constexpr int kRenderFrames = 3 * static_cast<int>(kRate);

void RenderDefault(const std::string& path)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (int material = 0; material < 2; ++material)
  {
    auto plug = MakeRunning();
    Signal s(kRenderFrames);
    s.in[0] = material == 0 ? Noise(kRenderFrames, 0.5, 7) : MusicLike(kRenderFrames, 0.5, 7);
    s.in[1] = material == 0 ? Noise(kRenderFrames, 0.5, 8) : MusicLike(kRenderFrames, 0.5, 8);
    Run(*plug, s, 0, kRenderFrames);
    // The noise render is written first and the music-like render second, each as frames of
    // interleaved L and R doubles.
    for (int i = 0; i < kRenderFrames; ++i)
      for (int c = 0; c < 2; ++c)
        file.write(reinterpret_cast<const char*>(&s.out[c][static_cast<size_t>(i)]), sizeof(double));
  }
}

std::vector<double> ReadRaw(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  // Exactly the size of one render; if the file is shorter, the rest of the vector stays 0.0.
  std::vector<double> values(static_cast<size_t>(2 * 2 * kRenderFrames));
  file.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(double)));
  return values;
}

void Compare(const std::string& a, const std::string& b)
{
  const std::vector<double> x = ReadRaw(a);
  const std::vector<double> y = ReadRaw(b);
  const char* names[] = {"noise (peak 0.5)", "music-like (peak 0.5)"};
  for (int material = 0; material < 2; ++material)
  {
    double largest = 0.0;
    double peak = 0.0;
    double largestFirst = 0.0;
    for (int i = 0; i < kRenderFrames; ++i)
      for (int c = 0; c < 2; ++c)
      {
        // The index follows the write order: material block, then frame, then channel.
        const size_t k = static_cast<size_t>((material * kRenderFrames + i) * 2 + c);
        const double d = std::fabs(x[k] - y[k]);
        // The first second is kept apart, so the main figures cover only the output after it.
        if (i >= static_cast<int>(kRate))
        {
          largest = std::max(largest, d);
          peak = std::max(peak, std::fabs(x[k]));
        }
        else
          largestFirst = std::max(largestFirst, d);
      }
    std::printf("%s, defaults: largest difference in the first second %.3g, after 1 s %.3g (output peak %.3g)\n",
                names[material], largestFirst, largest, peak);
  }
}
} // namespace

int main(int argc, char** argv)
{
  if (argc == 3 && std::strcmp(argv[1], "render") == 0)
  {
    RenderDefault(argv[2]);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
  {
    Compare(argv[2], argv[3]);
    return 0;
  }
  // Any other argument count prints usage and exits with 2.
  if (argc != 1)
  {
    std::fprintf(stderr, "usage: %s [render OUT.raw | compare A.raw B.raw]\n", argv[0]);
    return 2;
  }
  InputGainSteps();
  SilenceThump();
  NonFiniteInputs();
  SidechainNaNLevel();
  HugeFiniteInputs();
  BypassDelay();
  return 0;
}
