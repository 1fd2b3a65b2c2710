/*
 * Tests how the test plug-in writes its parameters to a byte chunk and reads them back.
 * SerializeParams appends one double per parameter in index order, after whatever the chunk
 * already holds. UnserializeParams reads from a given position, rounds and clamps the values,
 * replaces non-finite ones with defaults, and notifies every index even when the chunk runs short.
 * ChunkOf and ValuesOf convert between plain value lists and chunks or the plug-in's current
 * values. The MovedPlug fixture moves every parameter away from its default, so a kept value
 * cannot pass for a restored one.
 */
#include "IByteChunk.h"
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace testplug;

namespace
{
IByteChunk ChunkOf(const std::vector<double>& values)
{
  IByteChunk chunk;
  for (double v : values)
    chunk.Put(&v);
  return chunk;
}

std::vector<double> ValuesOf(const TestPlug& plug)
{
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i)
    values.push_back(plug.GetParam(i)->Value());
  return values;
}

// Fixture with every parameter away from its default, so that "kept" and "restored" differ.
struct MovedPlug : ::testing::Test
{
  MovedPlug()
  {
    plug.GetParam(kGain)->Set(-40.0);
    plug.GetParam(kTrim)->Set(7.5);
    plug.GetParam(kMode)->Set(4.0);
    plug.GetParam(kSwitch)->Set(1.0);
    plug.GetParam(kUndeclared)->Set(0.75);
  }
  TestPlug plug;
};
} // namespace

TEST(SerializeParams, AppendsEveryPlainValueInIndexOrder)
{
  TestPlug plug;
  plug.GetParam(kUndeclared)->Set(0.25);
  IByteChunk chunk;
  const int32_t prefix = 7;
  chunk.Put(&prefix);
  EXPECT_TRUE(plug.SerializeParams(chunk));
  // The 4-byte int32 prefix plus 8 bytes for each of the 5 parameters gives 44 bytes.
  ASSERT_EQ(chunk.Size(), 4 + 8 * kNumParams);

  std::vector<double> read(kNumParams);
  int pos = 4;
  for (double& v : read)
    pos = chunk.Get(&v, pos);
  // These are the defaults for gain, trim, mode and switch, plus the 0.25 set above on the
  // parameter that is never declared.
  EXPECT_EQ(read, (std::vector<double>{-18.0, 0.0, 0.0, 1.0, 0.25}));
}

TEST_F(MovedPlug, CompleteBlockRestoresAllAndReturnsThePositionAfterIt)
{
  IByteChunk chunk;
  const int32_t prefix = 0;
  chunk.Put(&prefix);
  const std::vector<double> stored{-12.0, -3.3, 2.0, 0.0, 0.5};
  for (double v : stored)
    chunk.Put(&v);
  chunk.Put(&prefix);  // trailing bytes are not read

  // The returned position is 4 + 40 = 44, which points at the trailing prefix and not past it.
  EXPECT_EQ(plug.UnserializeParams(chunk, 4), 4 + 8 * kNumParams);
  EXPECT_EQ(ValuesOf(plug), stored);
}

TEST_F(MovedPlug, StoredValuesAreRoundedWhenSteppedAndClamped)
{
  struct Case { int idx; double stored; double restored; };
  // Only the int parameters are rounded: mode 2.5 becomes 3 and 2.4 becomes 2. Gain keeps -33.3
  // even though its step is 1. Every value is clamped, so 9 becomes 5, 150 becomes 0 and -1e9
  // becomes -96. The undeclared parameter clamps 2.0 to 1.0.
  const Case cases[] = {
    {kMode, 2.5, 3.0}, {kMode, -0.6, 0.0}, {kMode, 2.4, 2.0}, {kMode, 9.0, 5.0},
    {kSwitch, 0.5, 1.0}, {kSwitch, 0.49, 0.0},
    {kGain, 150.0, 0.0}, {kGain, -33.3, -33.3}, {kGain, -1e9, -96.0},
    {kTrim, 0.05, 0.05},
    {kUndeclared, 0.3, 0.3}, {kUndeclared, 2.0, 1.0},
  };
  for (const Case& c : cases)
  {
    // Each case starts from the current values, so only the one index under test changes, and
    // earlier cases stay applied.
    std::vector<double> values = ValuesOf(plug);
    values[c.idx] = c.stored;
    plug.UnserializeParams(ChunkOf(values), 0);
    EXPECT_EQ(plug.GetParam(c.idx)->Value(), c.restored) << "param " << c.idx << " stored " << c.stored;
  }
}

TEST_F(MovedPlug, ValuesThatAreNotFiniteRestoreTheDefault)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  plug.UnserializeParams(ChunkOf({nan, inf, -inf, 0.0, nan}), 0);
  // Gain returns to -18, trim and mode to 0, and the undeclared parameter to 0. Index 3 stores a
  // plain 0.0.
  EXPECT_EQ(ValuesOf(plug), (std::vector<double>{-18.0, 0.0, 0.0, 0.0, 0.0}));
}

TEST(UnserializeParams, ShortBlockRestoresBeforeTheGapZeroesTheFirstMissingAndKeepsTheRest)
{
  const std::vector<double> stored{-30.0, 4.4, 2.0, 1.0, 0.9};
  // 0.0 clamped into each parameter's range.
  const std::vector<double> zeroed{0.0, 0.0, 0.0, 0.0, 0.0};
  const std::vector<double> kept{-40.0, 7.5, 4.0, 1.0, 0.75};
  for (int k = 0; k < kNumParams; ++k)
  {
    TestPlug plug;
    for (int i = 0; i < kNumParams; ++i)
      plug.GetParam(i)->Set(kept[i]);
    // k counts the complete values before the 3 stray bytes, from 0 (none readable) up to 4.
    const std::vector<double> present(stored.begin(), stored.begin() + k);
    IByteChunk chunk = ChunkOf(present);
    const uint8_t partial[3] = {1, 2, 3};  // an incomplete value is not a value
    chunk.PutBytes(partial, 3);

    EXPECT_EQ(plug.UnserializeParams(chunk, 0), -1) << "k " << k;
    for (int i = 0; i < kNumParams; ++i)
    {
      // With k = 2, gain and trim take -30 and 4.4, mode becomes 0, and switch and the undeclared
      // parameter keep 1 and 0.75.
      const double expected = i < k ? stored[i] : (i == k ? zeroed[i] : kept[i]);
      EXPECT_EQ(plug.GetParam(i)->Value(), expected) << "k " << k << " param " << i;
    }
    EXPECT_EQ(plug.events.size(), 2u * kNumParams) << "every index is still notified";
  }
}

TEST_F(MovedPlug, PositionMinusOneReadsNothingButStillNotifies)
{
  const std::vector<double> before = ValuesOf(plug);
  // A start position of -1 reads no value and returns -1, yet each index still gets its change and
  // UI events.
  EXPECT_EQ(plug.UnserializeParams(ChunkOf({-1.0, -1.0, -1.0, -1.0, -1.0}), -1), -1);
  EXPECT_EQ(ValuesOf(plug), before);
  EXPECT_EQ(plug.events.size(), 2u * kNumParams);
}

TEST_F(MovedPlug, RestoreNotifiesEveryIndexInOrderWithThePresetRecallSource)
{
  plug.UnserializeParams(ChunkOf({-50.0, 1.0, 2.0, 0.0, 0.1}), 0);
  // Each index gets a change carrying the restored value, then a UI notification with the
  // preset-recall source. No host event is logged during a restore.
  const std::vector<Event> expected{
    {"change", 0, -50.0, -1}, {"ui", 0, 0.0, kPresetRecall},
    {"change", 1, 1.0, -1},   {"ui", 1, 0.0, kPresetRecall},
    {"change", 2, 2.0, -1},   {"ui", 2, 0.0, kPresetRecall},
    {"change", 3, 0.0, -1},   {"ui", 3, 0.0, kPresetRecall},
    {"change", 4, 0.1, -1},   {"ui", 4, 0.0, kPresetRecall},
  };
  EXPECT_EQ(plug.events, expected);
}

TEST_F(MovedPlug, DefaultStateIsTheParameterBlock)
{
  IByteChunk chunk;
  EXPECT_TRUE(plug.SerializeState(chunk));
  // The state is the parameter block alone, 40 bytes, with no prefix.
  EXPECT_EQ(chunk.Size(), 8 * kNumParams);
  TestPlug other;
  EXPECT_EQ(other.UnserializeState(chunk, 0), 8 * kNumParams);
  EXPECT_EQ(ValuesOf(other), ValuesOf(plug));
}
