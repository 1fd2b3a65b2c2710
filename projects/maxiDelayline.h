#pragma once

#include <cstdint>

// Fixed-capacity sample delay: dl(x, n) returns the sample written n calls
// earlier. The buffer lives inside the object, so the line never allocates.
class maxiDelayline
{
public:
  static constexpr int kCapacity = 44100;

  std::int32_t pos = 0;
  double output = 0.0;
  double memory[kCapacity] = {};
  float gain = 1.0f;

  double dl(double x, int length)
  {
    // Lengths beyond the buffer behave as the full buffer rather than run past it.
    const int n = length < kCapacity ? length : kCapacity;
    const int slot = pos < n ? pos : 0;
    output = memory[slot];
    memory[slot] = static_cast<double>(gain) * x;
    pos = slot + 1;
    return output;
  }

  // Rewinds the line; the stored samples stay and are read out again first.
  void reset()
  {
    pos = 0;
    output = 0.0;
  }
};
