/*
 * Checks how TestPlug saves and restores its editor block: a 32-bit width, a 32-bit height and a
 * 32-bit float scale, in 12 bytes. UnserializeEditorState reads from a given position and returns
 * the position after the block. It returns -1 when the block is short or the position is invalid.
 * In each failing case here, the fields not fully read are remembered as zero. RememberEditorState
 * sets the values that the next save writes.
 */
#include "IByteChunk.h"
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace testplug;

namespace
{
IByteChunk EditorBlock(int32_t width, int32_t height, float scale)
{
  IByteChunk chunk;
  chunk.Put(&width);
  chunk.Put(&height);
  chunk.Put(&scale);
  return chunk;
}

struct Remembered
{
  int width;
  int height;
  float scale;
};

void ExpectRemembered(const TestPlug& plug, Remembered expected, const char* what)
{
  EXPECT_EQ(plug.RememberedWidth(), expected.width) << what;
  EXPECT_EQ(plug.RememberedHeight(), expected.height) << what;
  EXPECT_EQ(plug.RememberedScale(), expected.scale) << what;
}
} // namespace

TEST(EditorState, NewInstanceWritesTwelveZeroBytes)
{
  TestPlug plug;
  IByteChunk chunk;
  EXPECT_TRUE(plug.SerializeEditorState(chunk));
  ASSERT_EQ(chunk.Size(), 12);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(chunk.GetData()[i], 0) << "byte " << i;
}

TEST(EditorState, RememberedValuesAreWrittenAsInt32Int32Float32)
{
  TestPlug plug;
  plug.RememberEditorState(815, 331, 1.2f);
  IByteChunk chunk;
  plug.SerializeEditorState(chunk);
  // 815 is 0x032F, 331 is 0x014B and 1.2f has the bit pattern 0x3F99999A, each stored low byte
  // first.
  const uint8_t expected[12] = {0x2F, 0x03, 0, 0, 0x4B, 0x01, 0, 0, 0x9A, 0x99, 0x99, 0x3F};
  ASSERT_EQ(chunk.Size(), 12);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(chunk.GetData()[i], expected[i]) << "byte " << i;
}

TEST(EditorState, RestoreRemembersTheBlockAndSavingReproducesIt)
{
  TestPlug plug;
  IByteChunk chunk;
  const int32_t prefix = 0;
  chunk.Put(&prefix);
  const IByteChunk block = EditorBlock(1000, 400, 1.5f);
  chunk.PutBytes(block.GetData(), block.Size());

  // Reading starts after the four-byte prefix, so the returned position is 4 + 12 = 16.
  EXPECT_EQ(plug.UnserializeEditorState(chunk, 4), 16);
  ExpectRemembered(plug, {1000, 400, 1.5f}, "restored");

  IByteChunk saved;
  plug.SerializeEditorState(saved);
  ASSERT_EQ(saved.Size(), 12);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(saved.GetData()[i], block.GetData()[i]);
}

TEST(EditorState, ZerosAreRememberedToo)
{
  TestPlug plug;
  plug.RememberEditorState(815, 331, 1.2f);
  EXPECT_EQ(plug.UnserializeEditorState(EditorBlock(815, 331, 0.0f), 0), 12);
  ExpectRemembered(plug, {815, 331, 0.0f}, "zero scale");
}

TEST(EditorState, ShortBlockKeepsWhatWasReadAndZeroesTheRest)
{
  struct Case { int bytes; Remembered expected; };
  const Case cases[] = {
    {0, {0, 0, 0.0f}}, {3, {0, 0, 0.0f}}, {4, {815, 0, 0.0f}}, {7, {815, 0, 0.0f}},
    {8, {815, 331, 0.0f}}, {11, {815, 331, 0.0f}},
  };
  const IByteChunk full = EditorBlock(815, 331, 1.2f);
  for (const Case& c : cases)
  {
    TestPlug plug;
    // These distinct earlier values show that a failed read replaces them rather than keeping
    // them.
    plug.RememberEditorState(1, 2, 3.0f);
    IByteChunk chunk;
    chunk.PutBytes(full.GetData(), c.bytes);
    EXPECT_EQ(plug.UnserializeEditorState(chunk, 0), -1) << c.bytes << " bytes";
    ExpectRemembered(plug, c.expected, "short block");
  }
}

TEST(EditorState, PositionMinusOneRemembersZeros)
{
  TestPlug plug;
  plug.RememberEditorState(815, 331, 1.2f);
  EXPECT_EQ(plug.UnserializeEditorState(EditorBlock(815, 331, 1.2f), -1), -1);
  ExpectRemembered(plug, {0, 0, 0.0f}, "position -1");
}

TEST(EditorState, ScaleThatIsNotFiniteIsStoredAsZero)
{
  const float scales[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float scale : scales)
  {
    TestPlug plug;
    // The read still succeeds and reports 12; only the scale is replaced.
    EXPECT_EQ(plug.UnserializeEditorState(EditorBlock(815, 331, scale), 0), 12);
    ExpectRemembered(plug, {815, 331, 0.0f}, "non-finite scale");
  }
}
