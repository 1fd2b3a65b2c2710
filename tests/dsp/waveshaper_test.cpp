/*
 * Checks ZTLHARM::process, which reshapes a buffer of doubles in place through a fixed curve at
 * drive kDrive. The tests pin exact outputs at zero and at saturation, and sample points along the
 * curve. They check that the curve rises up to turning points near ±2.85 and that each output is
 * rounded to float precision. They also check that NaN passes through and that only the first
 * count samples change.
 */
#include "ZTLHARM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kDrive = 0.095;

// A fresh shaper for each sample keeps any state from an earlier call out of the result.
double shapeOne(double x)
{
  ZTLHARM harm;
  harm.process(&x, 1, kDrive);
  return x;
}
}  // namespace

TEST(Waveshaper, SilenceGivesTheConstantTermExactly)
{
  EXPECT_EQ(shapeOne(0.0), 3.623709926614538e-05);
  EXPECT_EQ(shapeOne(-0.0), 3.623709926614538e-05);
}

TEST(Waveshaper, SaturationGivesTheAsymmetricEndValuesExactly)
{
  for (double x : {1000.0, 1.0e6, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(shapeOne(x), 0.842501163482666) << x;
  for (double x : {-1000.0, -1.0e6, -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(shapeOne(x), -0.853428840637207) << x;
}

TEST(Waveshaper, CurveValues)
{
  struct Case
  {
    double in;
    double out;
  };
  // Odd symmetry is broken slightly by the even terms.
  const Case cases[] = {
    {0.1, 0.0308444}, {1.0, 0.2887649}, {-1.0, -0.2884077}, {2.0, 0.4754109}, {10.0, 0.6956097},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(shapeOne(c.in), c.out, 1e-7) << c.in;
}

TEST(Waveshaper, RisesMonotonicallyUpToTheTurningPoints)
{
  double previous = shapeOne(-2.85);
  double lowest = previous;
  double highest = previous;
  for (double x = -2.85; x <= 2.85; x += 0.001) {
    const double y = shapeOne(x);
    ASSERT_GE(y, previous) << x;
    previous = y;
  }
  // The wider sweep finds the extremes near the turning points within ±3.2; beyond ±2.85 the curve
  // need not keep rising.
  for (double x = -3.2; x <= 3.2; x += 0.0005) {
    lowest = std::min(lowest, shapeOne(x));
    highest = std::max(highest, shapeOne(x));
  }
  EXPECT_NEAR(lowest, -0.52392, 1e-5);
  EXPECT_NEAR(highest, 0.52398, 1e-5);
}

TEST(Waveshaper, EveryOutputIsASinglePrecisionValue)
{
  for (double x : {0.1, -0.37, 1.0, 3.3, -7.0, 25.0}) {
    const double y = shapeOne(x);
    // A double survives a round trip through float only if it already held a float value.
    EXPECT_EQ(static_cast<double>(static_cast<float>(y)), y) << x;
  }
}

TEST(Waveshaper, NotANumberStaysNotANumber)
{
  EXPECT_TRUE(std::isnan(shapeOne(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Waveshaper, ProcessesExactlyCountSamplesInPlace)
{
  double samples[3] = {1.0, -1.0, 7.0};
  ZTLHARM harm;
  harm.process(samples, 2, kDrive);
  EXPECT_EQ(samples[0], shapeOne(1.0));
  EXPECT_EQ(samples[1], shapeOne(-1.0));
  EXPECT_EQ(samples[2], 7.0);
}

TEST(Waveshaper, CountOfZeroOrLessTouchesNothing)
{
  ZTLHARM harm;
  // A count of zero or less must return before the pointer is read, so even a null buffer is
  // accepted.
  harm.process(nullptr, 0, kDrive);
  harm.process(nullptr, -4, kDrive);
  double sample = 0.5;
  harm.process(&sample, 0, kDrive);
  harm.process(&sample, -1, kDrive);
  EXPECT_EQ(sample, 0.5);
}
