#pragma once

#include "IParam.h"
#include "Zentrel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

inline bool operator==(const Zentrel::CookedValues& a, const Zentrel::CookedValues& b)
{
  return a.inputGain == b.inputGain && a.outputGain == b.outputGain && a.threshold == b.threshold &&
         a.dcThreshold == b.dcThreshold && a.sidechainFreq == b.sidechainFreq && a.mix == b.mix &&
         a.timeConstant == b.timeConstant && a.bypass == b.bypass && a.externalSidechain == b.externalSidechain;
}

// Drives a Zentrel instance the way a VST3 host does: construct, apply every
// parameter once, set up processing, then process blocks.
namespace plugtest
{
constexpr double kDecibelFactor = 0.1151292546497;

inline std::unique_ptr<Zentrel> MakeInitialized()
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  plug->Initialize();
  return plug;
}

inline std::unique_ptr<Zentrel> MakeRunning(double sampleRate, int maxBlockSize = 512)
{
  auto plug = MakeInitialized();
  plug->SetupProcessing(sampleRate, maxBlockSize);
  return plug;
}

// A host change: the value is stored (rounded and clamped), then notified.
inline void SetParam(Zentrel& plug, int paramIdx, double value)
{
  plug.GetParam(paramIdx)->Set(value);
  plug.OnParamChange(paramIdx, kHost, -1);
}

// Deterministic white noise in [-amplitude, amplitude).
inline std::vector<double> Noise(int frames, double amplitude, std::uint32_t seed)
{
  std::vector<double> out(static_cast<size_t>(frames));
  for (double& sample : out)
  {
    seed = seed * 1664525u + 1013904223u;
    sample = amplitude * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
  }
  return out;
}

inline std::vector<double> Sine(int frames, double amplitude, double hz, double sampleRate)
{
  std::vector<double> out(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    out[static_cast<size_t>(i)] = amplitude * std::sin(2.0 * 3.141592653589793 * hz * i / sampleRate);
  return out;
}

// Level in dB of the frames [from, to) (to = -1: the end).
inline double RmsDb(const std::vector<double>& x, int from, int to = -1)
{
  const size_t end = to < 0 ? x.size() : static_cast<size_t>(to);
  double sum = 0.0;
  for (size_t i = static_cast<size_t>(from); i < end; ++i)
    sum += x[i] * x[i];
  return 10.0 * std::log10(sum / static_cast<double>(end - static_cast<size_t>(from)));
}

inline double PeakOf(const std::vector<double>& x, int from = 0, int to = -1)
{
  const size_t end = to < 0 ? x.size() : static_cast<size_t>(to);
  double peak = 0.0;
  for (size_t i = static_cast<size_t>(from); i < end; ++i)
    peak = std::max(peak, std::fabs(x[i]));
  return peak;
}

template <class Sample>
bool AllFinite(const std::vector<Sample>& x)
{
  return std::all_of(x.begin(), x.end(), [](Sample v) { return std::isfinite(v); });
}

// Four input channels (main left/right, sidechain left/right) and two outputs.
struct Buffers
{
  explicit Buffers(int frames)
    : in(4, std::vector<double>(static_cast<size_t>(frames), 0.0))
    , out(2, std::vector<double>(static_cast<size_t>(frames), 0.0))
  {
  }

  // Noise on the main inputs: the left from seed, the right from seed + 1; the sidechain silent.
  static Buffers StereoNoise(int frames, double amplitudeL, double amplitudeR, std::uint32_t seed)
  {
    Buffers buffers(frames);
    buffers.in[0] = Noise(frames, amplitudeL, seed);
    buffers.in[1] = Noise(frames, amplitudeR, seed + 1);
    return buffers;
  }

  int Frames() const { return static_cast<int>(in[0].size()); }

  // Processes frames [offset, offset + n) with the first nInputs inputs and nOutputs outputs connected.
  void Process(Zentrel& plug, int offset, int n, int nInputs = 4, int nOutputs = 2)
  {
    const double* inputs[4];
    double* outputs[2];
    for (int c = 0; c < 4; ++c)
      inputs[c] = in[static_cast<size_t>(c)].data() + offset;
    for (int c = 0; c < 2; ++c)
      outputs[c] = out[static_cast<size_t>(c)].data() + offset;
    plug.Process(inputs, nInputs, outputs, nOutputs, n);
  }

  void ProcessAll(Zentrel& plug, int blockSize = 512, int nInputs = 4, int nOutputs = 2)
  {
    ProcessRange(plug, 0, Frames(), blockSize, nInputs, nOutputs);
  }

  // Processes frames [from, to) in blocks of at most blockSize.
  void ProcessRange(Zentrel& plug, int from, int to, int blockSize = 512, int nInputs = 4, int nOutputs = 2)
  {
    for (int offset = from; offset < to; offset += blockSize)
      Process(plug, offset, std::min(blockSize, to - offset), nInputs, nOutputs);
  }

  std::vector<std::vector<double>> in;
  std::vector<std::vector<double>> out;
};

// What the editor's meter receives: the normalised value that OnIdle hands over.
class MeterReading
{
public:
  explicit MeterReading(Zentrel& plug) : mPlug(plug)
  {
    mPlug.SetControlSink([this](int idx, double value) {
      ++mCalls;
      mLastIndex = idx;
      mLastValue = value;
    });
  }
  ~MeterReading() { mPlug.SetControlSink(nullptr); }

  // The value the editor shows after the next idle call.
  double Read()
  {
    mPlug.OnIdle();
    return mLastValue;
  }
  int Calls() const { return mCalls; }
  int LastIndex() const { return mLastIndex; }

private:
  Zentrel& mPlug;
  int mCalls = 0;
  int mLastIndex = -1;
  double mLastValue = -1.0;
};
} // namespace plugtest
