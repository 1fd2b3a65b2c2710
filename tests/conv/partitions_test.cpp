/*
 * Checks how ZTLCONV sizes and fills its buffers: the defaults before prepare, and the buffer
 * sizes and zeroed state after prepare at each supported rate. It then recovers each partition's
 * taps by inverse-transforming its stored spectrum. Those taps are compared with referenceTaps,
 * the direct interpolation of the response table, using the partition count and last-partition
 * length listed for each rate. Two further cases check the 44.1 kHz table copy and how the last
 * table entry is held at 88.2 kHz.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GOLDEN_IR.h"
#include "ZTLCONV.h"
#include "conv_test_support.h"

namespace
{
constexpr int kBlock = 64;

// Real-valued taps of one partition, recovered from its stored spectrum.
std::vector<float> partitionTaps(const ZTLCONV& conv, int partition)
{
  // The spectrum is copied because fft works in place and the convolution is const here.
  std::vector<ZTLCONV::Complex> spectrum = conv.irSpectra[partition];
  // The inverse gives back the zero-padded real taps; imaginary parts are ignored.
  ZTLCONV::fft(spectrum, true);
  std::vector<float> taps(spectrum.size());
  for (std::size_t i = 0; i < spectrum.size(); ++i)
    taps[i] = spectrum[i].re;
  return taps;
}

TEST(ConvConstruction, HasDefaultSizesAndNoBuffers)
{
  const ZTLCONV conv;
  EXPECT_EQ(conv.blockSize, 256);
  EXPECT_EQ(conv.fftSize, 512);
  EXPECT_EQ(conv.numPartitions, 0);
  EXPECT_TRUE(conv.irSpectra.empty());
  EXPECT_TRUE(conv.inputSpectra.empty());
  EXPECT_TRUE(conv.inputBuffer.empty());
  EXPECT_TRUE(conv.outputBuffer.empty());
  EXPECT_TRUE(conv.overlapBuffer.empty());
  EXPECT_EQ(conv.inputPos, 0);
  EXPECT_EQ(conv.head, 0);
}

// step is 44100 / rate as a float; length is int(4096 / step); partitions is length rounded up to
// whole 64-tap blocks; tapsInLastPartition is what is left over. For 96000: step 0.459375, length
// 8916, partitions 140, and 8916 - 139·64 = 20.
struct RateCase
{
  float sampleRate;
  float step;
  int length;
  int partitions;
  int tapsInLastPartition;
};

class ConvPartitions : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(ConvPartitions, SizesEveryBufferForTheRate)
{
  const RateCase c = GetParam();
  ZTLCONV conv;
  conv.prepare(c.sampleRate, kBlock);

  EXPECT_EQ(conv.blockSize, kBlock);
  EXPECT_EQ(conv.fftSize, 2 * kBlock);
  EXPECT_EQ(conv.numPartitions, c.partitions);
  ASSERT_EQ(conv.irSpectra.size(), static_cast<std::size_t>(c.partitions));
  ASSERT_EQ(conv.inputSpectra.size(), static_cast<std::size_t>(c.partitions));
  for (int i = 0; i < c.partitions; ++i)
  {
    EXPECT_EQ(conv.irSpectra[i].size(), static_cast<std::size_t>(2 * kBlock));
    ASSERT_EQ(conv.inputSpectra[i].size(), static_cast<std::size_t>(2 * kBlock));
    // Every input spectrum starts at zero, so the first blocks convolve against silence.
    for (const ZTLCONV::Complex& bin : conv.inputSpectra[i])
      ASSERT_TRUE(bin.re == 0.0f && bin.im == 0.0f);
  }
  // Each time-domain buffer holds exactly one block of zeros.
  EXPECT_EQ(conv.inputBuffer, std::vector<float>(kBlock, 0.0f));
  EXPECT_EQ(conv.outputBuffer, std::vector<float>(kBlock, 0.0f));
  EXPECT_EQ(conv.overlapBuffer, std::vector<float>(kBlock, 0.0f));
  EXPECT_EQ(conv.inputPos, 0);
  EXPECT_EQ(conv.head, 0);
}

// Every partition holds B interpolated taps (the last one only up to L) and B
// zeros; the tolerance scales with the partition's own level so that a stray
// tap beyond L stands out even in the quiet tail of the response.
TEST_P(ConvPartitions, HoldTheResampledResponseUpToItsLength)
{
  const RateCase c = GetParam();
  ZTLCONV conv;
  conv.prepare(c.sampleRate, kBlock);
  ASSERT_EQ(conv.numPartitions, c.partitions);
  // Guards the table row itself: the listed length must agree with partitions and
  // tapsInLastPartition.
  ASSERT_EQ(c.length, (c.partitions - 1) * kBlock + c.tapsInLastPartition);

  const std::vector<double> reference = referenceTaps(c.step, c.length);
  for (int i = 0; i < c.partitions; ++i)
  {
    std::vector<double> expected(2 * kBlock, 0.0);
    double energy = 0.0;
    // Only the last partition holds fewer than 64 taps.
    const int taps = i == c.partitions - 1 ? c.tapsInLastPartition : kBlock;
    for (int j = 0; j < taps; ++j)
    {
      expected[j] = reference[i * kBlock + j];
      energy += expected[j] * expected[j];
    }
    // The tolerance is 1e-5 times the partition's L2 norm.
    const double tolerance = 1e-5 * std::sqrt(energy);
    const std::vector<float> stored = partitionTaps(conv, i);
    // The loop covers all 2B entries, so the zero padding and taps past length are checked against
    // 0 too.
    for (int j = 0; j < 2 * kBlock; ++j)
      ASSERT_NEAR(stored[j], expected[j], tolerance) << "partition " << i << " tap " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SupportedRates, ConvPartitions,
    ::testing::Values(RateCase{44100.0f, 1.0f, 4096, 64, 64},
                      RateCase{48000.0f, 0.918749988079071f, 4458, 70, 42},
                      RateCase{88200.0f, 0.5f, 8192, 128, 64},
                      RateCase{96000.0f, 0.4593749940395355f, 8916, 140, 20},
                      RateCase{192000.0f, 0.22968749701976776f, 17832, 279, 40},
                      RateCase{384000.0f, 0.11484374850988388f, 35665, 558, 17},
                      RateCase{32000.0f, 1.378125f, 2972, 47, 28}));

// At 44100 the step is 1, so each position is an integer and every tap is a table entry with no
// interpolation.
TEST(ConvPartitionsAt44100, AreTheTableItself)
{
  ZTLCONV conv;
  conv.prepare(44100.0f, kBlock);
  ASSERT_EQ(conv.numPartitions, kGoldenIRLength / kBlock);
  const double tolerance = 1e-6 * largestTableMagnitude();
  for (int i = 0; i < conv.numPartitions; ++i)
  {
    const std::vector<float> taps = partitionTaps(conv, i);
    for (int j = 0; j < kBlock; ++j)
      ASSERT_NEAR(taps[j], GOLDEN_IR[i * kBlock + j], tolerance) << "partition " << i << " tap " << j;
  }
}

// At 88200 the step is 0.5 and the length is 8192. Partition 127 holds taps 8128 to 8191: tap 61
// (k = 8189, position 4094.5) is the midpoint of entries 4094 and 4095. Taps 62 and 63 (positions
// 4095 and 4095.5) hold entry 4095.
TEST(ConvPartitionsAt88200, LastTwoTapsHoldTheLastTableEntry)
{
  ZTLCONV conv;
  conv.prepare(88200.0f, kBlock);
  ASSERT_EQ(conv.numPartitions, 128);
  const std::vector<float> taps = partitionTaps(conv, 127);
  const double tolerance = 1e-6 * largestTableMagnitude();
  EXPECT_NEAR(taps[62], GOLDEN_IR[4095], tolerance);
  EXPECT_NEAR(taps[63], GOLDEN_IR[4095], tolerance);
  EXPECT_NEAR(taps[61], 0.5 * (static_cast<double>(GOLDEN_IR[4094]) + GOLDEN_IR[4095]), tolerance);
}
} // namespace
