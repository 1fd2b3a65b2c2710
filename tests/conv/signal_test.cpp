#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "GOLDEN_IR.h"
#include "ZTLCONV.h"
#include "conv_test_support.h"

namespace
{
std::vector<float> impulse(std::size_t length, std::size_t at = 0)
{
  std::vector<float> signal(length, 0.0f);
  signal[at] = 1.0f;
  return signal;
}

ZTLCONV preparedAt(float sampleRate, int blockSize = 64)
{
  ZTLCONV conv;
  conv.prepare(sampleRate, blockSize);
  return conv;
}

class ConvImpulseResponse : public ::testing::TestWithParam<int>
{
};

// At 44.1 kHz the response is the table itself: B exact zeros, the 4096 taps,
// then nothing but rounding residue once the impulse has left the ring.
TEST_P(ConvImpulseResponse, IsTheTableDelayedByOneBlock)
{
  const int block = GetParam();
  ZTLCONV conv = preparedAt(44100.0f, block);
  const std::size_t tailEnd = block + kGoldenIRLength + 4 * block;
  const std::vector<float> out = runInChunks(conv, impulse(tailEnd), 512);

  const double tolerance = 1e-6 * largestTableMagnitude();
  for (int t = 0; t < block; ++t)
    ASSERT_EQ(out[t], 0.0f) << "output " << t;
  for (int n = 0; n < kGoldenIRLength; ++n)
    ASSERT_NEAR(out[block + n], GOLDEN_IR[n], tolerance) << "output " << block + n;
  for (std::size_t t = block + kGoldenIRLength; t < tailEnd; ++t)
    ASSERT_NEAR(out[t], 0.0f, tolerance) << "output " << t;
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, ConvImpulseResponse, ::testing::Values(64, 4, 256));

TEST(ConvBlockBoundary, CompletingCallReturnsTheValueStoredBeforeTheBlock)
{
  ZTLCONV conv = preparedAt(44100.0f);
  const std::vector<float> out = runInChunks(conv, impulse(192, 63), 192);

  EXPECT_EQ(out[63], 0.0f);
  EXPECT_EQ(conv.inputPos, 0);
  EXPECT_NEAR(out[127], GOLDEN_IR[0], 1e-5 * largestTableMagnitude());
}

// A random signal at a rate with interpolated taps against a direct
// time-domain convolution with the resampled response.
TEST(ConvOutput, IsTheDirectConvolutionDelayedByOneBlockAt48000)
{
  const int length = 4458;
  const std::vector<double> taps = referenceTaps(0.918749988079071f, length);
  const std::vector<float> input = noise(3 * length);
  ZTLCONV conv = preparedAt(48000.0f);
  const std::vector<float> out = runInChunks(conv, input, 1000);

  double tapMagnitudeSum = 0.0;
  for (double tap : taps)
    tapMagnitudeSum += std::fabs(tap);
  const double tolerance = 1e-5 * tapMagnitudeSum;
  for (std::size_t t = 64; t < out.size(); ++t)
  {
    double expected = 0.0;
    const std::size_t frame = t - 64;
    for (std::size_t k = 0; k < taps.size() && k <= frame; ++k)
      expected += taps[k] * input[frame - k];
    ASSERT_NEAR(out[t], expected, tolerance) << "output " << t;
  }
}

TEST(ConvOutput, DoesNotDependOnTheHostBufferSize)
{
  const std::vector<float> input = noise(10000);
  ZTLCONV conv = preparedAt(48000.0f);
  const std::vector<float> reference = runInChunks(conv, input, 1);
  for (std::size_t chunk : {64u, 1000u})
  {
    conv.prepare(48000.0f, 64);
    EXPECT_EQ(runInChunks(conv, input, chunk), reference) << "buffers of " << chunk << " frames";
  }
}

TEST(ConvOutput, ConstantInputSettlesAtTheSumOfTheTaps)
{
  ZTLCONV conv = preparedAt(44100.0f);
  const std::vector<float> out = runInChunks(conv, std::vector<float>(6000, 1.0f), 1000);

  double sum = 0.0;
  double magnitudeSum = 0.0;
  for (float tap : GOLDEN_IR)
  {
    sum += tap;
    magnitudeSum += std::fabs(tap);
  }
  for (std::size_t t = 4159; t < out.size(); ++t)
    ASSERT_NEAR(out[t], sum, 1e-6 * magnitudeSum) << "output " << t;
}

// A reset in mid-signal, also to a rate with fewer partitions: the output
// starts again with one block of zeros and then matches a fresh instance that
// has heard only the signal after the reset.
TEST(ConvPrepareAgain, DiscardsEverythingHeardBefore)
{
  const std::vector<float> before = noise(1000, 1u);
  const std::vector<float> after = noise(5000, 2u);
  for (float firstRate : {44100.0f, 96000.0f})
  {
    ZTLCONV conv = preparedAt(firstRate);
    runInChunks(conv, before, 100);
    conv.prepare(44100.0f, 64);
    const std::vector<float> out = runInChunks(conv, after, 100);

    for (int t = 0; t < 64; ++t)
      ASSERT_EQ(out[t], 0.0f) << "output " << t << " after a reset from " << firstRate;
    ZTLCONV fresh = preparedAt(44100.0f);
    EXPECT_EQ(out, runInChunks(fresh, after, 100)) << "reset from " << firstRate;
  }
}
} // namespace
