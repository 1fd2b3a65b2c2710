/*
 * Tests maxiDelayline, a circular buffer in which each dl call returns the slot at pos, overwrites
 * it with the new sample times gain, advances pos and keeps the returned value in output. The
 * length argument sets the cycle: once pos reaches it the next call wraps to slot 0, lengths of 1
 * or less act as 1 and lengths above kCapacity act as the full buffer. reset zeroes pos and output
 * but leaves memory, so old samples replay. The block form of dl must match the single-sample form
 * in outputs, pos and output, also when run in place.
 */
#include "maxiDelayline.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The line holds 44,100 doubles inline, so tests keep it on the heap.
std::unique_ptr<maxiDelayline> newLine()
{
  return std::make_unique<maxiDelayline>();
}

// Sample k (counted from 1) of a test stream; never 0, so every slot written is visible.
double sampleOf(int k)
{
  // The call number serves as the sample, so any output shows which call wrote it.
  return static_cast<double>(k);
}

// Feeds calls from..to (inclusive) with length 64.
void feed(maxiDelayline& line, int from, int to)
{
  for (int k = from; k <= to; ++k)
    line.dl(sampleOf(k), 64);
}
}  // namespace

TEST(DelayLine, StartsEmpty)
{
  const auto line = newLine();
  EXPECT_EQ(line->pos, 0);
  EXPECT_EQ(line->output, 0.0);
  EXPECT_EQ(line->gain, 1.0f);
  for (double slot : line->memory)
    ASSERT_EQ(slot, 0.0);
}

TEST(DelayLine, DelaysBy64Samples)
{
  const auto line = newLine();
  for (int k = 1; k <= 200; ++k) {
    const double out = line->dl(sampleOf(k), 64);
    // The first 64 calls read slots still holding zeros; from call 65 on each output is the sample
    // from 64 calls earlier.
    ASSERT_EQ(out, k <= 64 ? 0.0 : sampleOf(k - 64)) << "call " << k;
    ASSERT_EQ(line->output, out);
    // After any call pos lies in 1..64, never at 0.
    ASSERT_GE(line->pos, 1);
    ASSERT_LE(line->pos, 64);
  }
}

TEST(DelayLine, ScalesEachSampleByTheGainAsItIsWritten)
{
  const auto line = newLine();
  line->gain = 0.5f;
  line->dl(3.0, 1);
  line->gain = 4.0f;
  // gain applies when a sample is written: 3.0 went in under 0.5 and comes out 1.5 although gain
  // is now 4, and -1.0 written under 4 reads back as -4.
  EXPECT_EQ(line->dl(-1.0, 1), 1.5);
  EXPECT_EQ(line->dl(0.0, 1), -4.0);
}

TEST(DelayLine, LengthOfOneOrLessDelaysByOneSample)
{
  for (int length : {1, 0, -5}) {
    const auto line = newLine();
    for (int k = 1; k <= 10; ++k)
      ASSERT_EQ(line->dl(sampleOf(k), length), k == 1 ? 0.0 : sampleOf(k - 1)) << length;
  }
}

TEST(DelayLine, ResetAfterTenCallsReplaysThemThenTheUnwrittenSlots)
{
  const auto line = newLine();
  feed(*line, 1, 10);
  line->reset();
  EXPECT_EQ(line->pos, 0);
  EXPECT_EQ(line->output, 0.0);

  // memory survives reset: calls 1..10 replay samples 1..10, slots 11..64 were never written and
  // give 0, and the next pass returns the 1000 + k written here.
  for (int k = 1; k <= 64; ++k)
    ASSERT_EQ(line->dl(1000.0 + k, 64), k <= 10 ? sampleOf(k) : 0.0) << "call " << k;
  for (int k = 1; k <= 64; ++k)
    ASSERT_EQ(line->dl(0.0, 64), 1000.0 + k) << "call " << 64 + k;
}

TEST(DelayLine, ResetAfterHundredCallsReplaysTheSlotsInOrder)
{
  // After 100 calls slots 0..35 hold calls 65..100 and slots 36..63 hold calls 37..64.
  const auto line = newLine();
  feed(*line, 1, 100);
  // 100 - 64 = 36 calls into the second cycle.
  ASSERT_EQ(line->pos, 36);
  line->reset();

  for (int k = 1; k <= 64; ++k) {
    const double expected = k <= 36 ? sampleOf(64 + k) : sampleOf(k);
    ASSERT_EQ(line->dl(0.0, 64), expected) << "call " << k;
  }
}

TEST(DelayLine, ShorterLengthRestartsAtTheFirstSlot)
{
  const auto line = newLine();
  feed(*line, 1, 40);
  // pos is 40, past the new length 16, so the call wraps to slot 0 and returns sample 1.
  EXPECT_EQ(line->dl(-1.0, 16), sampleOf(1));
  EXPECT_EQ(line->pos, 1);
}

TEST(DelayLine, LengthBeyondCapacityActsAsTheFullBuffer)
{
  const auto line = newLine();
  // With a length of capacity + 1000 the delay is exactly kCapacity samples.
  const int capacity = maxiDelayline::kCapacity;
  for (int k = 1; k <= capacity + 3; ++k) {
    const double out = line->dl(sampleOf(k), capacity + 1000);
    ASSERT_EQ(out, k <= capacity ? 0.0 : sampleOf(k - capacity)) << "call " << k;
    ASSERT_LE(line->pos, capacity);
  }
}

TEST(DelayLine, BlockCallsGiveWhatTheSameSingleCallsGive)
{
  // Lengths including 1 and less, the full capacity and beyond it; blocks that straddle the wrap,
  // a reset in between, and in-place blocks. The single-call line is the reference.
  struct Case
  {
    int length;
    int blockSize;
    bool inPlace;
  };
  const Case cases[] = {{64, 37, false}, {64, 64, true}, {64, 1, false}, {64, 500, true}, {1, 7, false},
                        {0, 5, false},   {-3, 9, true},  {44100, 3000, false}, {50000, 4096, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "length " << c.length << ", blocks of " << c.blockSize);
    auto single = newLine();
    auto block = newLine();
    int k = 1;
    for (int round = 0; round < 2; ++round)
    {
      for (int b = 0; b < 30; ++b)
      {
        std::vector<double> in(static_cast<size_t>(c.blockSize));
        std::vector<double> expected(in.size());
        for (size_t i = 0; i < in.size(); ++i)
        {
          in[i] = sampleOf(k++);
          expected[i] = single->dl(in[i], c.length);
        }
        std::vector<double> out(in.size());
        // In-place cases pass the input buffer as the output, so the block form must read each
        // sample before overwriting it.
        double* target = c.inPlace ? in.data() : out.data();
        block->dl(in.data(), target, c.blockSize, c.length);
        ASSERT_EQ(std::vector<double>(target, target + c.blockSize), expected) << "block " << b;
        // Matching pos and output as well means later calls of either form continue from the same
        // point.
        ASSERT_EQ(block->pos, single->pos);
        ASSERT_EQ(block->output, single->output);
      }
      // The second round runs the blocks after a reset, when old slots replay.
      single->reset();
      block->reset();
    }
  }
}
