#pragma once

#include "IParam.h"
#include "Zentrel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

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
    for (int offset = 0; offset < Frames(); offset += blockSize)
      Process(plug, offset, std::min(blockSize, Frames() - offset), nInputs, nOutputs);
  }

  std::vector<std::vector<double>> in;
  std::vector<std::vector<double>> out;
};

// Same type, coefficients and state.
inline bool SameFilter(const Biquad& a, const Biquad& b)
{
  return a.type == b.type && a.a0 == b.a0 && a.a1 == b.a1 && a.a2 == b.a2 && a.b1 == b.b1 && a.b2 == b.b2 &&
         a.Fc == b.Fc && a.Q == b.Q && a.peakGain == b.peakGain && a.z1 == b.z1 && a.z2 == b.z2;
}

// The nine cooked members, for comparing whole sets at once.
struct Cooked
{
  double inputGain, outputGain, threshold, dcThreshold, sidechainFreq, mix;
  int timeConstant, bypass, externalSidechain;

  bool operator==(const Cooked& o) const
  {
    return inputGain == o.inputGain && outputGain == o.outputGain && threshold == o.threshold &&
           dcThreshold == o.dcThreshold && sidechainFreq == o.sidechainFreq && mix == o.mix &&
           timeConstant == o.timeConstant && bypass == o.bypass && externalSidechain == o.externalSidechain;
  }
};

inline Cooked CookedOf(const Zentrel& plug)
{
  return {plug.mInputGain.load(),     plug.mOutputGain.load(),  plug.mThreshold.load(),
          plug.mDCThreshold.load(),   plug.mSidechainFreq.load(), plug.mMix.load(),
          plug.mTimeConstant.load(),  plug.mBypass.load(),      plug.mExternalSidechain.load()};
}
} // namespace plugtest
