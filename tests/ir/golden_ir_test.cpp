/*
 * Tests the built-in impulse response table and its resampled convolution. Small helpers compute a
 * double-precision DFT at one frequency, sums and energies over tap ranges, and the impulse
 * response of a ZTLCONV prepared at a given rate. The tests check fixed leading taps, sign
 * patterns per region, the peak body tap, tail size, overall sum and energy shares, magnitude at
 * listed frequencies, the low-end peak, and the 1 kHz gain at each supported rate.
 */
#include "GOLDEN_IR.h"
#include "ZTLCONV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

// The built-in response is designed data: these tests pin every characteristic
// it was designed for, so a regenerated table that drifts fails here.
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kTableRate = 44100.0;
constexpr int kAlternatingEnd = 25;  // taps 1..24 alternate in sign
constexpr int kBodyEnd = 1402;       // taps 25..1401 are negative
// The final tap is zero, so the last tap expected to be non-zero is at length - 2.
constexpr int kLastNonZero = kGoldenIRLength - 2;

// Double-precision DFT of the taps at one frequency.
std::complex<double> responseAt(const float* taps, int count, double hz, double rate)
{
  std::complex<double> sum = 0.0;
  for (int n = 0; n < count; ++n)
    sum += static_cast<double>(taps[n]) * std::polar(1.0, -2.0 * kPi * hz * n / rate);
  return sum;
}

double decibels(double linear)
{
  return 20.0 * std::log10(linear);
}

double tableGainDb(double hz)
{
  return decibels(std::abs(responseAt(GOLDEN_IR, kGoldenIRLength, hz, kTableRate)));
}

double sumOfTaps(int first, int end)
{
  double sum = 0.0;
  for (int n = first; n < end; ++n)
    sum += GOLDEN_IR[n];
  return sum;
}

double energyOfTaps(int first, int end)
{
  double sum = 0.0;
  for (int n = first; n < end; ++n)
    sum += static_cast<double>(GOLDEN_IR[n]) * GOLDEN_IR[n];
  return sum;
}

// The resampled response as the convolution applies it: a unit impulse in,
// the `length` outputs after the block delay out.
std::vector<float> convolvedImpulse(float sampleRate, int length)
{
  constexpr int kBlockSize = 64;
  ZTLCONV conv;
  conv.prepare(sampleRate, kBlockSize);
  std::vector<float> response;
  response.reserve(length);
  for (int frame = 0; frame < kBlockSize + length; ++frame)
  {
    const float y = conv.processSample(frame == 0 ? 1.0f : 0.0f);
    if (frame >= kBlockSize)
      response.push_back(y);
  }
  return response;
}
}  // namespace

TEST(GoldenIr, LeadingTapsAreTheFixedValues)
{
  const float leading[] = {1.0f,         0.43781874f,  -0.17987458f, 0.12951754f,
                           -0.09520863f, 0.06853603f,  -0.05386032f, 0.03654913f,
                           -0.02810431f, 0.01506312f,  -0.01037977f, 0.00034413f};
  for (int n = 0; n < 12; ++n)
    EXPECT_EQ(GOLDEN_IR[n], leading[n]) << "tap " << n;
  // Tap 0 must be strictly the largest in magnitude.
  for (int n = 1; n < kGoldenIRLength; ++n)
    ASSERT_LT(std::fabs(GOLDEN_IR[n]), GOLDEN_IR[0]) << "tap " << n;
}

TEST(GoldenIr, SignsFollowRingingBodyAndTail)
{
  for (int n = 1; n < kAlternatingEnd; ++n)
  {
    // Odd taps are positive up to 11, then even taps from 12: tap 1 is positive, tap 11 positive,
    // tap 12 positive, tap 13 negative.
    const bool positive = (n % 2 == 1) != (n >= 12);  // the phase flips between taps 11 and 12
    EXPECT_EQ(GOLDEN_IR[n] > 0.0f, positive) << "tap " << n;
  }
  for (int n = kAlternatingEnd; n < kBodyEnd; ++n)
    ASSERT_LT(GOLDEN_IR[n], 0.0f) << "tap " << n;
  int positives = 0;
  int negatives = 0;
  // The tail past the body must contain both signs.
  for (int n = kBodyEnd; n <= kLastNonZero; ++n)
  {
    positives += GOLDEN_IR[n] > 0.0f;
    negatives += GOLDEN_IR[n] < 0.0f;
  }
  EXPECT_GT(positives, 0);
  EXPECT_GT(negatives, 0);
}

TEST(GoldenIr, EveryTapButTheLastIsNonZero)
{
  for (int n = 0; n <= kLastNonZero; ++n)
    ASSERT_NE(GOLDEN_IR[n], 0.0f) << "tap " << n;
  EXPECT_EQ(GOLDEN_IR[kGoldenIRLength - 1], 0.0f);
}

TEST(GoldenIr, BodyPeaksOnlyAtTap32)
{
  EXPECT_EQ(GOLDEN_IR[32], -0.004243410f);
  for (int n = kAlternatingEnd; n < kBodyEnd; ++n)
  {
    if (n == 32)
      continue;
    // Every other body tap is greater, that is less negative, than tap 32.
    ASSERT_GT(GOLDEN_IR[n], GOLDEN_IR[32]) << "tap " << n;
  }
  EXPECT_NEAR(sumOfTaps(kAlternatingEnd, kBodyEnd), -1.4927, 5e-5);
}

TEST(GoldenIr, LateTapsStaySmallAndFadeOut)
{
  double largest = 0.0;
  for (int n = 1024; n < kGoldenIRLength; ++n)
    largest = std::fmax(largest, std::fabs(GOLDEN_IR[n]));
  EXPECT_LT(largest, 0.00056);
  EXPECT_NEAR(std::fabs(GOLDEN_IR[kLastNonZero]), 2.5e-7, 0.05e-7);
}

TEST(GoldenIr, SumsAndEnergyShares)
{
  const double energy = energyOfTaps(0, kGoldenIRLength);
  EXPECT_NEAR(sumOfTaps(0, kGoldenIRLength), 0.2232, 5e-5);
  EXPECT_NEAR(energy, 1.2635, 5e-5);
  // Energy from tap 256 on is about a thousandth of the total (−29.9 dB), and from tap 1024 on
  // about 1/9000 (−39.5 dB).
  EXPECT_NEAR(10.0 * std::log10(energyOfTaps(256, kGoldenIRLength) / energy), -29.9, 0.05);
  EXPECT_NEAR(10.0 * std::log10(energyOfTaps(1024, kGoldenIRLength) / energy), -39.5, 0.05);
}

TEST(GoldenIr, MagnitudeResponseAtTheTableRate)
{
  struct Point
  {
    double hz;
    double db;
    double tolerance;
  };
  const Point points[] = {
      {0.0, -13.0, 0.1},    {5.0, -16.4, 0.1},     {8.8, -3.0, 0.1},      {10.9, 0.0, 0.1},
      {18.0, 3.05, 0.1},    {20.0, 2.96, 0.1},     {100.0, 2.66, 0.1},    {1000.0, 2.54, 0.1},
      {5000.0, 2.26, 0.1},  {10000.0, 1.57, 0.1},  {16400.0, 0.0, 0.1},   {20000.0, -2.14, 0.1},
      {20300.0, -3.0, 0.1}, {22050.0, -33.8, 0.5},
  };
  for (const Point& p : points)
    EXPECT_NEAR(tableGainDb(p.hz), p.db, p.tolerance) << p.hz << " Hz";
}

TEST(GoldenIr, LowEndPeaksAt18Hz)
{
  constexpr double kStepHz = 0.1;
  double peakHz = 0.0;
  double peakDb = -1e9;
  // Scans 0 to 1000 Hz in 0.1 Hz steps, 10001 points; the frequency is built from an integer
  // counter so no step error accumulates, and on a tie the first peak is kept.
  for (int i = 0; i * kStepHz <= 1000.0; ++i)
  {
    const double db = tableGainDb(i * kStepHz);
    if (db > peakDb)
    {
      peakDb = db;
      peakHz = i * kStepHz;
    }
  }
  EXPECT_NEAR(peakHz, 18.0, 0.5);
  EXPECT_NEAR(peakDb, 3.05, 0.1);
}

TEST(GoldenIr, OneKilohertzGainOfTheConvolutionAtEachSupportedRate)
{
  struct Rate
  {
    float hz;
    int taps;
    double db;
  };
  // Tap counts scale with the rate so the response spans the same time: 4096 taps at 44.1 kHz and
  // 4458 at 48 kHz are both about 92.9 ms.
  const Rate rates[] = {
      {44100.0f, 4096, 2.54},   {48000.0f, 4458, 3.21},    {88200.0f, 8192, 6.76},
      {96000.0f, 8916, 7.44},   {192000.0f, 17832, 12.41}, {384000.0f, 35665, 17.86},
  };
  for (const Rate& rate : rates)
  {
    const std::vector<float> response = convolvedImpulse(rate.hz, rate.taps);
    // The DFT uses each case's own rate, so 1000 Hz means the same frequency at every rate.
    const double db = decibels(std::abs(responseAt(response.data(), rate.taps, 1000.0, rate.hz)));
    EXPECT_NEAR(db, rate.db, 0.1) << rate.hz << " Hz";
  }
}
