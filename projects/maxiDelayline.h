#pragma once

#include <algorithm>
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

  // count calls of dl with the samples of `in` and the same length, their
  // results in `out`, which may be the same memory as `in`.
  void dl(const double* in, double* out, int count, int length)
  {
    const int n = length < kCapacity ? length : kCapacity;
    const double g = static_cast<double>(gain);
    for (int done = 0; done < count;)
    {
      const int slot = pos < n ? pos : 0;
      // The slots up to the length's end are consecutive; a length of 1 or less always uses slot 0.
      const int run = std::min(count - done, std::max(n - slot, 1));
      for (int i = 0; i < run; ++i)
      {
        const double x = in[done + i];
        out[done + i] = memory[slot + i];
        memory[slot + i] = g * x;
      }
      done += run;
      pos = slot + run;
      output = out[done - 1];
    }
  }

  // Rewinds the line; the stored samples stay and are read out again first.
  void reset()
  {
    pos = 0;
    output = 0.0;
  }
};
