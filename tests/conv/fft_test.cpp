/*
 * Pins down the conventions of the static ZTLCONV::fft. The forward transform uses exp(+i·2πkm/n)
 * and no scaling. The inverse uses the negative exponent and divides by n. Forward output is
 * checked against a direct DFT in double, and a forward-then-inverse pass against its input at
 * several sizes. Sizes one and zero are checked to come back unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZTLCONV.h"
#include "conv_test_support.h"

namespace
{
using Spectrum = std::vector<ZTLCONV::Complex>;

// All bins are zero except the real part at index, which is 1.
Spectrum impulseAt(int index, int n)
{
  Spectrum a(n);
  a[index].re = 1.0f;
  return a;
}

Spectrum noiseSpectrum(int n)
{
  // Uses 2n noise values taken in pairs as (re, im). The fixed seed makes each run identical.
  const std::vector<float> values = noise(2 * n, 777u);
  Spectrum a(n);
  for (int i = 0; i < n; ++i)
    a[i] = ZTLCONV::Complex{values[2 * i], values[2 * i + 1]};
  return a;
}

TEST(ConvFft, ForwardUsesPositiveExponent)
{
  Spectrum a = impulseAt(1, 8);
  ZTLCONV::fft(a, false);
  for (int k = 0; k < 8; ++k)
  {
    // For n = 8 with the impulse at 1, bin k is exp(+iπk/4); for example, bin 2 is (0, 1).
    EXPECT_NEAR(a[k].re, std::cos(M_PI * k / 4.0), 1e-6) << "bin " << k;
    EXPECT_NEAR(a[k].im, std::sin(M_PI * k / 4.0), 1e-6) << "bin " << k;
  }
}

TEST(ConvFft, InverseUsesNegativeExponentAndDividesByN)
{
  Spectrum a = impulseAt(1, 8);
  ZTLCONV::fft(a, true);
  for (int k = 0; k < 8; ++k)
  {
    // The inverse gives the conjugate divided by 8, so bin 2 is (0, -0.125).
    EXPECT_NEAR(a[k].re, std::cos(M_PI * k / 4.0) / 8.0, 1e-7) << "bin " << k;
    EXPECT_NEAR(a[k].im, -std::sin(M_PI * k / 4.0) / 8.0, 1e-7) << "bin " << k;
  }
}

TEST(ConvFft, ForwardMatchesDirectTransformAt128Points)
{
  const int n = 128;
  const Spectrum input = noiseSpectrum(n);
  Spectrum a = input;
  ZTLCONV::fft(a, false);
  for (int k = 0; k < n; ++k)
  {
    double re = 0.0;
    double im = 0.0;
    for (int m = 0; m < n; ++m)
    {
      // Direct DFT accumulated in double with the same positive exponent as the forward transform.
      const double phase = 2.0 * M_PI * m * k / n;
      re += input[m].re * std::cos(phase) - input[m].im * std::sin(phase);
      im += input[m].re * std::sin(phase) + input[m].im * std::cos(phase);
    }
    EXPECT_NEAR(a[k].re, re, 1e-4) << "bin " << k;
    EXPECT_NEAR(a[k].im, im, 1e-4) << "bin " << k;
  }
}

TEST(ConvFft, ForwardThenInverseReturnsTheInput)
{
  // Two is the smallest size with a butterfly; 512 exercises many stages.
  for (int n : {2, 8, 128, 512})
  {
    const Spectrum input = noiseSpectrum(n);
    Spectrum a = input;
    ZTLCONV::fft(a, false);
    ZTLCONV::fft(a, true);
    for (int i = 0; i < n; ++i)
    {
      EXPECT_NEAR(a[i].re, input[i].re, 1e-5) << "n " << n << " element " << i;
      EXPECT_NEAR(a[i].im, input[i].im, 1e-5) << "n " << n << " element " << i;
    }
  }
}

TEST(ConvFft, SingleElementIsUnchangedBothWays)
{
  for (bool inverse : {false, true})
  {
    Spectrum a{ZTLCONV::Complex{0.3f, -1.7f}};
    ZTLCONV::fft(a, inverse);
    // Compared exactly, not within a tolerance: a one-element transform must not change any bit.
    EXPECT_EQ(a[0].re, 0.3f);
    EXPECT_EQ(a[0].im, -1.7f);
  }
}

TEST(ConvFft, EmptyVectorIsLeftAlone)
{
  for (bool inverse : {false, true})
  {
    Spectrum a;
    ZTLCONV::fft(a, inverse);
    EXPECT_TRUE(a.empty());
  }
}
} // namespace
