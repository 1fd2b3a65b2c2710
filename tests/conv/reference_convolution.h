/*
 * Gives the reference a complex FFT and a uniformly partitioned overlap-add convolver. prepare
 * builds one zero-padded response spectrum per block of taps and clears all state. processSample
 * collects input into a block buffer and calls processBlock each time the buffer is full.
 * processBlock convolves the newest input spectrum and the older ones held in a ring with the
 * response spectra.
 */
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "GOLDEN_IR.h"

// The convolution written the plain way, one element and one operation at a
// time: spectra as arrays of (re, im) pairs, a sine and a cosine per transform
// stage with the twiddle factor carried by its recurrence, the bit-reversal by
// its bit loop, the ring index by a remainder and the inverse scaling by a
// division. The optimised kernels must give its bits exactly.
namespace reference
{
struct Complex
{
  float re = 0.0f;
  float im = 0.0f;
};

using Spectrum = std::vector<Complex>;

inline void fft(Spectrum& a, bool inverse)
{
  // Sizes 0 and 1 skip reordering and butterflies; the inverse then divides by n, and for n = 0
  // that loop runs over nothing.
  const int n = static_cast<int>(a.size());
  if (n >= 2)
  {
    // Bit-reversed counter: for n = 8, i = 1 gives j = 4 and i = 3 gives j = 6. The i < j test
    // swaps each pair once.
    int j = 0;
    for (int i = 1; i < n; ++i)
    {
      int bit = n / 2;
      while (j & bit)
      {
        j ^= bit;
        bit >>= 1;
      }
      j |= bit;
      if (i < j)
        std::swap(a[i], a[j]);
    }
    for (int len = 2; len <= n; len <<= 1)
    {
      const double angle = 6.283185307179586 / len;
      // The forward transform rotates by +2π/len and the inverse by -2π/len, rounded to float once
      // per stage.
      const float theta = static_cast<float>(inverse ? -angle : angle);
      const float c = std::cos(theta);
      const float s = std::sin(theta);
      for (int g = 0; g < n; g += len)
      {
        Complex w{1.0f, 0.0f};
        for (int k = 0; k < len / 2; ++k)
        {
          const Complex u = a[g + k];
          const Complex v = a[g + k + len / 2];
          const Complex t{v.re * w.re - v.im * w.im, v.re * w.im + v.im * w.re};
          a[g + k] = Complex{u.re + t.re, u.im + t.im};
          a[g + k + len / 2] = Complex{u.re - t.re, u.im - t.im};
          // w is rotated by theta after each butterfly, so rounding accumulates along the group
          // instead of each factor being computed afresh.
          w = Complex{w.re * c - w.im * s, w.im * c + w.re * s};
        }
      }
    }
  }
  if (inverse)
    for (Complex& bin : a)
    {
      bin.re /= static_cast<float>(n);
      bin.im /= static_cast<float>(n);
    }
}

class Convolution
{
public:
  void prepare(float sampleRate, int block)
  {
    // For 48000: r = 0.91875, length = 4458, and (64 + 4457) / 64 gives 70 partitions.
    const float r = 44100.0f / sampleRate;
    const int length = static_cast<int>(4096.0f / r);
    mBlock = block;
    mPartitions = (block + length - 1) / block;
    // The upper block of each 2·block spectrum stays zero, so each partition's linear convolution
    // with one input block fits without wrapping.
    mResponse.assign(mPartitions, Spectrum(2 * block));
    mRing.assign(mPartitions, Spectrum(2 * block));
    mInput.assign(block, 0.0f);
    mOutput.assign(block, 0.0f);
    mOverlap.assign(block, 0.0f);
    mPos = 0;
    mHead = 0;
    for (int i = 0; i < mPartitions; ++i)
    {
      for (int j = 0; j < block; ++j)
      {
        const int k = i * block + j;
        // Taps past length stay zero, so the last partition is only partly filled.
        if (k >= length)
          continue;
        const float pos = static_cast<float>(k) * r;
        const int idx = static_cast<int>(pos);
        // Past index 4094 there is no next entry to interpolate toward, so the entry is used as it
        // stands.
        if (idx > 4094)
          mResponse[i][j].re = GOLDEN_IR[idx];
        else
        {
          const float f = pos - static_cast<float>(idx);
          mResponse[i][j].re = (GOLDEN_IR[idx + 1] - GOLDEN_IR[idx]) * f + GOLDEN_IR[idx];
        }
      }
      fft(mResponse[i], false);
    }
  }

  float processSample(float x)
  {
    mInput[mPos] = x;
    // The output is read before processBlock overwrites the buffer. The completing call therefore
    // still returns the previous block's value, and the output lags the input by one block.
    const float y = mOutput[mPos];
    if (++mPos >= mBlock)
    {
      processBlock();
      mPos = 0;
    }
    return y;
  }

private:
  void processBlock()
  {
    const int n = 2 * mBlock;
    Spectrum x(n);
    for (int j = 0; j < mBlock; ++j)
      x[j].re = mInput[j];
    fft(x, false);
    mRing[mHead] = x;

    Spectrum y(n);
    for (int k = 0; k < mPartitions; ++k)
    {
      // k = 0 is the newest spectrum and larger k is older. With 70 partitions, head 3 and k 5,
      // the slot is (70 + 3 - 5) % 70 = 68.
      const Spectrum& s = mRing[(mPartitions + mHead - k) % mPartitions];
      const Spectrum& h = mResponse[k];
      for (int i = 0; i < n; ++i)
      {
        y[i].re += s[i].re * h[i].re - s[i].im * h[i].im;
        y[i].im += s[i].re * h[i].im + s[i].im * h[i].re;
      }
    }
    fft(y, true);
    // Overlap-add: the first half adds the tail kept from the previous block, and the second half
    // is kept for the next block.
    for (int m = 0; m < mBlock; ++m)
    {
      mOutput[m] = y[m].re + mOverlap[m];
      mOverlap[m] = y[m + mBlock].re;
    }
    // The head moves on, so the next block overwrites the oldest spectrum.
    mHead = (mHead + 1) % mPartitions;
  }

  int mBlock = 0;
  int mPartitions = 0;
  std::vector<Spectrum> mResponse;
  std::vector<Spectrum> mRing;
  std::vector<float> mInput;
  std::vector<float> mOutput;
  std::vector<float> mOverlap;
  int mPos = 0;
  int mHead = 0;
};
} // namespace reference
