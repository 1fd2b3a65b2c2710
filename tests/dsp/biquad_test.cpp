/*
 * Checks the Biquad section against fixed coefficients, against its frequency response, and
 * against sample-by-sample equivalences between its setters, constructor and process. magnitudeAt
 * evaluates the transfer function from the public coefficients, with a0..a2 in the numerator and
 * 1, b1, b2 in the denominator, so the response tests go through the coefficients rather than
 * through process. process keeps its memory in z1 and z2, which several tests read directly to
 * show that setters and pass-through cases leave them alone. Exact comparisons are used wherever
 * two paths must reach the same floating-point values, and tolerances only against reference
 * numbers.
 */
#include "Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double kPi = 3.141592653589793;

// Magnitude of the section's response at a frequency given as a fraction of the sample rate.
double magnitudeAt(const Biquad& bq, double f)
{
  // z^-1 on the unit circle: f = 0 gives 1 (DC) and f = 0.5 gives -1 (Nyquist), so the table below
  // can pin the response at both ends.
  const std::complex<double> zInv = std::polar(1.0, -2.0 * kPi * f);
  const std::complex<double> num = bq.a0 + bq.a1 * zInv + bq.a2 * zInv * zInv;
  const std::complex<double> den = 1.0 + bq.b1 * zInv + bq.b2 * zInv * zInv;
  return std::abs(num / den);
}

// Compares all five coefficients exactly; used where two ways of setting up a section must reach
// identical floating-point results, not merely close ones.
void expectSameCoefficients(const Biquad& a, const Biquad& b)
{
  EXPECT_EQ(a.a0, b.a0);
  EXPECT_EQ(a.a1, b.a1);
  EXPECT_EQ(a.a2, b.a2);
  EXPECT_EQ(a.b1, b.b1);
  EXPECT_EQ(a.b2, b.b2);
}

// 6 dB as a linear amplitude ratio, 10^(6/20) ≈ 1.995; the peak and shelf cases expect this value
// or its inverse.
const double kSixDecibels = std::pow(10.0, 6.0 / 20.0);
}  // namespace

TEST(Biquad, DefaultSectionPassesItsInputUnchanged)
{
  Biquad bq;
  // The defaults put the corner at 0.5, the Nyquist frequency, and every listed input, from 3.5e-7
  // to 123.0, must come out equal while z1 and z2 stay zero.
  EXPECT_EQ(bq.type, kLowpass);
  EXPECT_EQ(bq.Fc, 0.5);
  EXPECT_EQ(bq.Q, 0.707);
  EXPECT_EQ(bq.peakGain, 0.0);
  for (double x : {1.0, -0.25, 3.5e-7, 0.0, 123.0})
    EXPECT_EQ(bq.process(x), x);
  EXPECT_EQ(bq.z1, 0.0);
  EXPECT_EQ(bq.z2, 0.0);
}

TEST(Biquad, HighpassAtZeroFrequencyIsExactPassThrough)
{
  Biquad bq;
  bq.setBiquad(kHighpass, 0.0, 0.707, 0.0);
  // At Fc 0 the numerator and denominator coefficients coincide, so H(z) = 1; the loop also shows
  // that the state updates cancel to exactly 0 on every sample, not just that the output is right.
  EXPECT_EQ(bq.a0, 1.0);
  EXPECT_EQ(bq.a1, -2.0);
  EXPECT_EQ(bq.a2, 1.0);
  EXPECT_EQ(bq.b1, -2.0);
  EXPECT_EQ(bq.b2, 1.0);
  for (double x : {0.5, -1.0, 0.125, 2.0}) {
    EXPECT_EQ(bq.process(x), x);
    EXPECT_EQ(bq.z1, 0.0);
    EXPECT_EQ(bq.z2, 0.0);
  }
}

TEST(Biquad, HighpassAt100HzCoefficients)
{
  Biquad bq;
  // 100 Hz at a 44.1 kHz rate, given as the fraction 100/44100 ≈ 0.00227 that Fc expects.
  bq.setBiquad(kHighpass, 100.0 / 44100.0, 0.707, 0.0);
  EXPECT_NEAR(bq.a0, 0.98997452141, 1e-11);
  // a2 equals a0 exactly and a1 is -2 * a0 to within rounding (2 * 0.98997452141 = 1.97994904282).
  EXPECT_EQ(bq.a2, bq.a0);
  EXPECT_NEAR(bq.a1, -1.97994904281, 1e-11);
  EXPECT_NEAR(bq.b1, -1.97984856012, 1e-11);
  EXPECT_NEAR(bq.b2, 0.98004952551, 1e-11);
}

TEST(Biquad, ResponseOfEachType)
{
  struct Case
  {
    const char* name;
    int type;
    double peakGain;
    double frequency;
    double magnitude;
  };
  // Fc 0.1, Q 0.707. At the corner the low- and high-pass reach Q; the peak and
  // shelf types reach V or 1/V where their boost or cut is complete.
  const Case cases[] = {
    {"lowpass DC", kLowpass, 0.0, 0.0, 1.0},
    {"lowpass corner", kLowpass, 0.0, 0.1, 0.707},
    {"lowpass Nyquist", kLowpass, 0.0, 0.5, 0.0},
    {"highpass DC", kHighpass, 0.0, 0.0, 0.0},
    {"highpass corner", kHighpass, 0.0, 0.1, 0.707},
    {"highpass Nyquist", kHighpass, 0.0, 0.5, 1.0},
    {"bandpass DC", kBandpass, 0.0, 0.0, 0.0},
    {"bandpass centre", kBandpass, 0.0, 0.1, 1.0},
    {"notch DC", kNotch, 0.0, 0.0, 1.0},
    {"notch centre", kNotch, 0.0, 0.1, 0.0},
    {"peak boost centre", kPeak, 6.0, 0.1, kSixDecibels},
    {"peak cut centre", kPeak, -6.0, 0.1, 1.0 / kSixDecibels},
    {"peak boost DC", kPeak, 6.0, 0.0, 1.0},
    {"low shelf boost DC", kLowshelf, 6.0, 0.0, kSixDecibels},
    {"low shelf cut DC", kLowshelf, -6.0, 0.0, 1.0 / kSixDecibels},
    {"low shelf Nyquist", kLowshelf, 6.0, 0.5, 1.0},
    {"high shelf boost Nyquist", kHighshelf, 6.0, 0.5, kSixDecibels},
    {"high shelf cut Nyquist", kHighshelf, -6.0, 0.5, 1.0 / kSixDecibels},
    {"high shelf DC", kHighshelf, -6.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    // The constructor takes the same four arguments as setBiquad, in the order type, Fc, Q, peak
    // gain.
    const Biquad bq(c.type, 0.1, 0.707, c.peakGain);
    EXPECT_NEAR(magnitudeAt(bq, c.frequency), c.magnitude, 1e-12) << c.name;
  }
}

TEST(Biquad, BoostAndCutOfEqualSizeCancel)
{
  // +6 and -6 dB share V; the sign selects the branch, whose response is the inverse.
  for (int type : {kPeak, kLowshelf, kHighshelf}) {
    // An impulse through boost then cut: any mismatch between the two responses would show as
    // nonzero output after sample 0, over 200 samples of tail.
    Biquad boost(type, 0.05, 0.9, 6.0);
    Biquad cut(type, 0.05, 0.9, -6.0);
    for (int n = 0; n < 200; ++n) {
      const double impulse = n == 0 ? 1.0 : 0.0;
      ASSERT_NEAR(cut.process(boost.process(impulse)), impulse, 1e-12) << type << " sample " << n;
    }
  }
}

TEST(Biquad, PeakAndShelvesAreFlatAtZeroGain)
{
  for (int type : {kPeak, kLowshelf, kHighshelf}) {
    for (double fc : {0.001, 0.05, 0.3}) {
      const Biquad bq(type, fc, 0.707, 0.0);
      // Equal feed-forward and feedback coefficients with a0 at 1 make numerator and denominator
      // identical, so zero gain is flat at every frequency.
      EXPECT_EQ(bq.a1, bq.b1) << type << " " << fc;
      EXPECT_EQ(bq.a2, bq.b2) << type << " " << fc;
      EXPECT_NEAR(bq.a0, 1.0, 1e-15) << type << " " << fc;
    }
  }
}

TEST(Biquad, UnknownTypeKeepsThePreviousCoefficients)
{
  for (int unknown : {7, -1}) {
    Biquad bq(kHighpass, 0.01, 0.707, 0.0);
    Biquad reference = bq;
    // One sample through both copies gives them the same nonzero state, so the later comparison
    // covers state as well as coefficients.
    bq.process(0.3);
    reference.process(0.3);

    // The unknown value is stored, but the coefficients from the highpass setup stay as they were.
    bq.setType(unknown);
    EXPECT_EQ(bq.type, unknown);
    expectSameCoefficients(bq, reference);
    for (double x : {1.0, -0.5, 0.25})
      EXPECT_EQ(bq.process(x), reference.process(x)) << unknown;
  }
}

TEST(Biquad, SettersKeepTheFilterState)
{
  Biquad bq(kLowpass, 0.02, 0.707, 0.0);
  for (double x : {1.0, 0.5, -0.75})
    bq.process(x);
  const double z1 = bq.z1;
  const double z2 = bq.z2;
  ASSERT_NE(z1, 0.0);

  // Each setter recomputes the coefficients; none of them touches z1 or z2.
  bq.setBiquad(kHighpass, 0.05, 1.2, 0.0);
  bq.setQ(0.8);
  bq.setFc(0.04);
  bq.setPeakGain(3.0);
  bq.setType(kPeak);
  EXPECT_EQ(bq.z1, z1);
  EXPECT_EQ(bq.z2, z2);
  // With input 0 the output is the stored z1 alone, so the preserved state is exactly what the
  // next sample sees.
  EXPECT_EQ(bq.process(0.0), z1);
}

TEST(Biquad, SettersStoreTheirValueAndRecompute)
{
  // Four separate setters, each recomputing, must end at the same coefficients as one constructor
  // call, bit for bit.
  Biquad bySetters;
  bySetters.setType(kPeak);
  bySetters.setFc(0.03);
  bySetters.setQ(2.0);
  bySetters.setPeakGain(-4.0);
  const Biquad constructed(kPeak, 0.03, 2.0, -4.0);
  EXPECT_EQ(bySetters.type, kPeak);
  EXPECT_EQ(bySetters.Fc, 0.03);
  EXPECT_EQ(bySetters.Q, 2.0);
  EXPECT_EQ(bySetters.peakGain, -4.0);
  expectSameCoefficients(bySetters, constructed);
  EXPECT_EQ(constructed.z1, 0.0);
  EXPECT_EQ(constructed.z2, 0.0);
}
