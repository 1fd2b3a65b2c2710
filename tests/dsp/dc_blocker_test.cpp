/*
 * Tests DCBlocker, a one-pole, one-zero filter whose pole coeff prepare sets for each sample rate
 * and whose output follows y[n] = coeff * y[n-1] + (x[n] - x[n-1]). The tests pin the pole at
 * common rates, trace the step response, show which calls keep or clear the two memories, follow a
 * NaN through them, and check that each multiply and add is rounded separately.
 */
#include "DCBlocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
DCBlocker preparedAt(float sampleRate)
{
  DCBlocker blocker;
  blocker.prepare(sampleRate);
  return blocker;
}
}  // namespace

TEST(DCBlocker, PoleForEachSampleRate)
{
  struct Case
  {
    float sampleRate;
    float pole;
  };
  const Case cases[] = {
    {44100.0f, 0.9992879033088684f},
    {48000.0f, 0.9993457198143005f},
    {96000.0f, 0.9996728301048279f},
    {192000.0f, 0.9998363852500916f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(preparedAt(c.sampleRate).coeff, c.pole) << c.sampleRate;
}

TEST(DCBlocker, StepResponseDecaysByThePole)
{
  DCBlocker blocker = preparedAt(44100.0f);
  float expected = 1.0f;
  for (int n = 0; n < 1000; ++n) {
    // A unit step gives 1 first, then each output is the previous one times coeff, rounded in
    // float exactly as this loop does.
    ASSERT_EQ(blocker.process(1.0f), expected) << "sample " << n;
    expected = blocker.coeff * expected;
  }
}

TEST(DCBlocker, SilenceStaysExactlyZero)
{
  DCBlocker blocker = preparedAt(48000.0f);
  for (int n = 0; n < 100; ++n)
    ASSERT_EQ(blocker.process(0.0f), 0.0f);
}

TEST(DCBlocker, UnpreparedBlockerUsesTheConstructionPole)
{
  DCBlocker blocker;
  EXPECT_EQ(blocker.cutoff, 5.0f);
  EXPECT_EQ(blocker.process(1.0f), 1.0f);
  // Before prepare the pole is 0.999: the second output is 0.999 * 1 + (1 - 1).
  EXPECT_EQ(blocker.process(1.0f), 0.999f);
}

TEST(DCBlocker, PauseKeepsTheMemoriesAndPrepareClearsThem)
{
  DCBlocker blocker = preparedAt(44100.0f);
  blocker.process(0.5f);
  const float y1 = blocker.process(0.8f);

  // A copy carries both memories, so it continues the recurrence from the stored values: coeff *
  // y1 + (0.1 - 0.8).
  DCBlocker resumed = blocker;
  EXPECT_EQ(resumed.process(0.1f), blocker.coeff * y1 + (0.1f - 0.8f));

  blocker.prepare(44100.0f);
  // prepare zeroes both memories, so the first output equals the input.
  EXPECT_EQ(blocker.process(0.1f), 0.1f);
}

TEST(DCBlocker, NaNPoisonsTheOutputUntilPrepared)
{
  DCBlocker blocker = preparedAt(44100.0f);
  blocker.process(std::numeric_limits<float>::quiet_NaN());
  // Once a NaN is in the memories every later output is NaN.
  for (int n = 0; n < 10; ++n)
    ASSERT_TRUE(std::isnan(blocker.process(0.25f)));
  blocker.prepare(44100.0f);
  EXPECT_EQ(blocker.process(0.25f), 0.25f);
}

TEST(DCBlocker, MultiplyAndAddAreRoundedSeparately)
{
  // With y1 = x1 = 0.01 the next sample 0.1 gives coeff * 0.01 + 0.09, whose
  // fused multiply-add rounds differently from the two separate roundings.
  // The inputs are volatile so that the compiler cannot fold the filter at
  // build time and must emit the per-sample code being checked.
  volatile float sampleRate = 44100.0f;
  volatile float first = 0.01f;
  volatile float next = 0.1f;
  DCBlocker blocker = preparedAt(sampleRate);
  blocker.process(first);

  volatile float product = blocker.coeff * 0.01f;
  volatile float difference = 0.1f - 0.01f;
  const float separate = product + difference;
  const float fused = std::fmaf(blocker.coeff, 0.01f, difference);
  // Guards the test itself: if these values rounded alike both ways, the final check could not
  // tell the two forms apart.
  ASSERT_NE(separate, fused);

  EXPECT_EQ(blocker.process(next), separate);
}
