/*
 * Checks IByteChunk, a growable byte buffer. Put and PutBytes append and return the new size. Get
 * and GetBytes copy from a position and return the position after the read, and -1 marks a
 * rejected call.
 */
#include "IByteChunk.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

TEST(IByteChunk, PutAppendsBytesAndGetReadsThemBack)
{
  IByteChunk chunk;
  const int32_t width = 815;
  const float scale = 1.2f;
  const double value = -18.0;
  EXPECT_EQ(chunk.Put(&width), 4);
  EXPECT_EQ(chunk.Put(&scale), 8);
  EXPECT_EQ(chunk.Put(&value), 16);
  EXPECT_EQ(chunk.Size(), 16);

  int32_t w = 0;
  float s = 0.0f;
  double v = 0.0;
  int pos = chunk.Get(&w, 0);
  pos = chunk.Get(&s, pos);
  pos = chunk.Get(&v, pos);
  EXPECT_EQ(pos, 16);
  EXPECT_EQ(w, 815);
  EXPECT_EQ(s, 1.2f);
  EXPECT_EQ(v, -18.0);

  // Little-endian copy of the bytes: 815 = 0x032F.
  EXPECT_EQ(chunk.GetData()[0], 0x2F);
  EXPECT_EQ(chunk.GetData()[1], 0x03);
}

TEST(IByteChunk, ReadSucceedsOnlyWhenItFitsAndNeverOverflows)
{
  struct Case { int n; int pos; int expected; };
  // A read is accepted only when n and pos are non-negative and pos + n is at most the 8 bytes
  // held. The check must not wrap in the INT_MAX cases. A zero-length read at the end, {0, 8},
  // still succeeds.
  const Case cases[] = {
    {4, 0, 4}, {4, 4, 8}, {8, 0, 8}, {0, 8, 8}, {0, 0, 0},
    {4, 5, -1}, {4, 8, -1}, {9, 0, -1}, {1, 9, -1},
    {4, -1, -1}, {0, -1, -1}, {-1, 0, -1}, {INT_MIN, 4, -1},
    {4, INT_MAX, -1}, {INT_MAX, 0, -1}, {INT_MAX, 1, -1}, {1, INT_MAX, -1}, {INT_MAX, INT_MAX, -1},
    {4, INT_MIN, -1},
  };
  IByteChunk chunk;
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  chunk.PutBytes(bytes, 8);
  for (const Case& c : cases)
  {
    uint8_t target[16];
    for (uint8_t& b : target)
      b = 0xEE;
    const int result = chunk.GetBytes(target, c.n, c.pos);
    EXPECT_EQ(result, c.expected) << "n " << c.n << " pos " << c.pos;
    if (result < 0)
    {
      EXPECT_EQ(target[0], 0xEE) << "target changed on a failed read";
    }
  }
}

TEST(IByteChunk, FailedTypedReadLeavesTheTargetUnchanged)
{
  IByteChunk chunk;
  const int32_t three = 3;
  chunk.Put(&three);
  double target = 42.0;
  // Asking for 8 bytes from a 4-byte chunk fails and copies nothing.
  EXPECT_EQ(chunk.Get(&target, 0), -1);
  EXPECT_EQ(target, 42.0);
  EXPECT_EQ(chunk.Get(&target, -1), -1);
  EXPECT_EQ(target, 42.0);
}

TEST(IByteChunk, PutRejectsNegativeCountsAndResizeZeroFills)
{
  IByteChunk chunk;
  const uint8_t byte = 9;
  EXPECT_EQ(chunk.PutBytes(&byte, -1), -1);
  // The returned value is the new size, so appending nothing to an empty chunk gives 0.
  EXPECT_EQ(chunk.PutBytes(&byte, 0), 0);
  EXPECT_EQ(chunk.PutBytes(&byte, 1), 1);
  // Growing fills the new bytes with zero and keeps the old ones.
  EXPECT_EQ(chunk.Resize(4), 4);
  EXPECT_EQ(chunk.GetData()[0], 9);
  EXPECT_EQ(chunk.GetData()[3], 0);
  // A negative size is treated as zero.
  EXPECT_EQ(chunk.Resize(-3), 0);
  chunk.PutBytes(&byte, 1);
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
}
