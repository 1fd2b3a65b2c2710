#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GOLDEN_IR.h"
#include "ZTLCONV.h"

// Feeds a signal through the convolution the way a host does: in consecutive
// buffers of at most chunkFrames frames, one sample per call.
inline std::vector<float> runInChunks(ZTLCONV& conv, const std::vector<float>& input, std::size_t chunkFrames)
{
  std::vector<float> output(input.size());
  for (std::size_t start = 0; start < input.size(); start += chunkFrames)
  {
    const std::size_t end = std::min(input.size(), start + chunkFrames);
    for (std::size_t frame = start; frame < end; ++frame)
      output[frame] = conv.processSample(input[frame]);
  }
  return output;
}

// Uniform noise in [-1, 1) from a fixed linear congruential sequence.
inline std::vector<float> noise(std::size_t length, std::uint32_t seed = 12345u)
{
  std::vector<float> signal(length);
  for (float& sample : signal)
  {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return signal;
}

// The response resampled to L taps by linear interpolation through the table at
// step r, interpolated in double; the last table entry is held.
inline std::vector<double> referenceTaps(float r, int length)
{
  std::vector<double> taps(length);
  for (int k = 0; k < length; ++k)
  {
    const float pos = static_cast<float>(k) * r;
    const int idx = static_cast<int>(pos);
    if (idx >= kGoldenIRLength - 1)
    {
      taps[k] = GOLDEN_IR[kGoldenIRLength - 1];
      continue;
    }
    const double f = static_cast<double>(pos) - idx;
    taps[k] = GOLDEN_IR[idx] + (static_cast<double>(GOLDEN_IR[idx + 1]) - GOLDEN_IR[idx]) * f;
  }
  return taps;
}

inline double largestTableMagnitude()
{
  double largest = 0.0;
  for (float tap : GOLDEN_IR)
    largest = std::max(largest, static_cast<double>(std::fabs(tap)));
  return largest;
}
