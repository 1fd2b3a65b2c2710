/*
 * Checks VUClass::Process, which moves the stored value one step toward a target on each call and
 * returns it. The last test spells out the rule. The target is the input's magnitude times 1.0125
 * when it is above the value, and times 0.9875 otherwise. The step is value = c * (value - target)
 * + target, with c = exp(-4.60517018599 / (rate * 0.3)). A new meter starts at 1.0, which the
 * silence test relies on.
 */
#include "VUClass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;
}

TEST(VUMeter, FirstValueForFullScaleInput)
{
  VUClass vu;
  // Input 1.0 is not above the starting 1.0, so the target is 0.9875 and the result is 0.9875 +
  // 0.0125 * c.
  EXPECT_EQ(vu.Process(1.0, kRate), 0.9999956496893588);
  EXPECT_EQ(vu.value, 0.9999956496893588);
}

TEST(VUMeter, SilenceDecaysByTheCoefficient)
{
  struct Case
  {
    double sampleRate;
    double coefficient;
  };
  for (const Case& c : {Case{44100.0, 0.9996519751487025}, Case{48000.0, 0.9996802476465455}}) {
    VUClass vu;
    // With silent input the target is zero, so each call only multiplies the value by c: c after
    // one call, c squared after two.
    EXPECT_NEAR(vu.Process(0.0, c.sampleRate), c.coefficient, 1e-16) << c.sampleRate;
    EXPECT_NEAR(vu.Process(0.0, c.sampleRate), c.coefficient * c.coefficient, 1e-16) << c.sampleRate;
  }
}

TEST(VUMeter, FallingToHalfCrossesOnSample12625)
{
  VUClass vu;
  int crossing = 0;
  for (int n = 1; n <= 20000 && crossing == 0; ++n)
    if (vu.Process(0.5, kRate) <= 0.5)
      crossing = n;
  EXPECT_EQ(crossing, 12625);
}

TEST(VUMeter, SteadyLevelIsReachedAndCircled)
{
  VUClass vu;
  for (int n = 0; n < 20000; ++n)
    vu.Process(0.5, kRate);
  bool above = false;
  bool below = false;
  for (int n = 0; n < 100; ++n) {
    const double v = vu.Process(0.5, kRate);
    EXPECT_NEAR(v, 0.5, 1e-5);
    above = above || v > 0.5;
    below = below || v <= 0.5;
  }
  EXPECT_TRUE(above);
  EXPECT_TRUE(below);
}

TEST(VUMeter, NegativeInputsActAsTheirMagnitude)
{
  VUClass positive;
  VUClass negative;
  for (double level : {0.3, 0.9, 0.1, 0.6})
    for (int n = 0; n < 500; ++n)
      ASSERT_EQ(negative.Process(-level, kRate), positive.Process(level, kRate));
}

TEST(VUMeter, InputEqualToTheValueFalls)
{
  VUClass vu;
  vu.value = 0.5;
  const double c = 0.9996519751487025;
  // The comparison is strict, so an input equal to the value counts as not above it; the target is
  // 0.49375 and the value drops.
  EXPECT_NEAR(vu.Process(0.5, kRate), c * (0.5 - 0.49375) + 0.49375, 1e-15);
  EXPECT_LT(vu.value, 0.5);
}

TEST(VUMeter, RisingTargetOvershootsTheInput)
{
  VUClass vu;
  vu.value = 0.0;
  const double c = 0.9996519751487025;
  EXPECT_NEAR(vu.Process(0.8, kRate), c * (0.0 - 0.81) + 0.81, 1e-15);
}

TEST(VUMeter, EachCallUsesTheCoefficientOfItsOwnSampleRate)
{
  // The coefficient is kept from call to call; a change of rate, back and forth, must still give
  // the value of the formula with the call's rate.
  VUClass vu;
  double expected = vu.value;
  const double rates[] = {44100.0, 44100.0, 48000.0, 44100.0, 384000.0, 384000.0, 8000.0, 44100.0};
  double level = 0.9;
  for (double rate : rates)
    for (int n = 0; n < 3; ++n, level *= 0.7)
    {
      const double coefficient = std::exp(-4.60517018599 / (rate * 0.3));
      const double x = level > expected ? level * 1.0125 : level * 0.9875;
      expected = coefficient * (expected - x) + x;
      // Exact equality needs Process to evaluate this same expression, with the coefficient
      // computed from each call's own rate.
      ASSERT_EQ(vu.Process(level, rate), expected) << "rate " << rate;
    }
}
