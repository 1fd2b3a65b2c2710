/*
 * Tests how Zentrel saves and restores its state as bytes. The chunk holds a 12-byte editor block
 * of width, height and scale, then each parameter as a double, 92 bytes for ten parameters.
 * MakeChunk builds chunks in that layout, FirstBytes cuts them short, and Bytes and ParamValues
 * read results back. WithStaleCooking and CookedFor together reveal any index a restore fails to
 * notify. The tests cover round trips, rounding and clamping, short chunks, NaN values, a
 * non-finite editor scale, and whether a restore leaves signal state untouched.
 */
#include "PluginHarness.h"

#include "IByteChunk.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

using namespace plugtest;

namespace
{
using Values = std::array<double, kNumParams>;

// The declared defaults, in parameter index order.
constexpr Values kDefaults = {-18, 0, 0, 0, 5, 100, 0, 0, 1, 0};
// Valid, whole where stepped, and different from the defaults and from kOther.
constexpr Values kStored = {-40, 3.5, -6.5, 120, 7.5, 25, 0.75, 2, 0, 1};
// Differs from kStored at every index; tests load it as the state a restore must replace.
constexpr Values kOther = {-70, 8, 12, 900, 1.5, 60, 0.25, 5, 1, 0};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Width and height as int32 and scale as float take 4 bytes each, then ten doubles follow, giving
// 4 + 4 + 4 + 10 * 8 = 92 bytes.
IByteChunk MakeChunk(int32_t width, int32_t height, float scale, const Values& values)
{
  IByteChunk chunk;
  chunk.Put(&width);
  chunk.Put(&height);
  chunk.Put(&scale);
  for (double v : values)
    chunk.Put(&v);
  return chunk;
}

// Copies only the first n bytes, giving the truncated chunks that the failure tests restore from.
IByteChunk FirstBytes(const IByteChunk& chunk, int n)
{
  IByteChunk prefix;
  prefix.PutBytes(chunk.GetData(), n);
  return prefix;
}

std::vector<uint8_t> Bytes(const IByteChunk& chunk, int from, int n)
{
  return std::vector<uint8_t>(chunk.GetData() + from, chunk.GetData() + from + n);
}

Values ParamValues(const Zentrel& plug)
{
  Values values{};
  for (int i = 0; i < kNumParams; ++i)
    values[static_cast<size_t>(i)] = plug.GetParam(i)->Value();
  return values;
}

// An instance holding the given values whose cooked values were notified for other values, each
// different from the cooking of `expected`, so that any index a restore leaves unnotified shows.
std::unique_ptr<Zentrel> WithStaleCooking(const Values& values, const Values& expected)
{
  auto plug = MakeInitialized();
  for (int i = 0; i < kNumParams; ++i)
  {
    const IParam& param = *plug->GetParam(i);
    const double e = expected[static_cast<size_t>(i)];
    // Taking the maximum whenever the expected value equals the minimum keeps each stale value
    // away from the expected one: Mix expected at 0 is first notified at 100.
    SetParam(*plug, i, e == param.GetMin() ? param.GetMax() : param.GetMin());
  }
  for (int i = 0; i < kNumParams; ++i)
    plug->GetParam(i)->Set(values[static_cast<size_t>(i)]);
  return plug;
}

std::unique_ptr<Zentrel> WithStaleCooking(const Values& values) { return WithStaleCooking(values, values); }

// The cooked values that a full notification pass gives for these values.
Zentrel::CookedValues CookedFor(const Values& values)
{
  // A separate instance receives every value through SetParam, which gives the reference cooked
  // values.
  auto reference = MakeInitialized();
  for (int i = 0; i < kNumParams; ++i)
    SetParam(*reference, i, values[static_cast<size_t>(i)]);
  return reference->GetCookedValues();
}
} // namespace

TEST(ZentrelState, NewInstanceSavesAZeroEditorBlockAndTheDefaults)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  IByteChunk chunk;
  EXPECT_TRUE(plug->SerializeState(chunk));
  // The editor block is all zero for an instance never sized. Offsets 12 and 76 start the first
  // and ninth values, -18 and 1 in kDefaults, because 12 + 8 * 8 = 76.
  ASSERT_EQ(chunk.Size(), 92);
  EXPECT_EQ(Bytes(chunk, 0, 12), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(Bytes(chunk, 12, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x32, 0xC0}));
  EXPECT_EQ(Bytes(chunk, 76, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  const IByteChunk expected = MakeChunk(0, 0, 0.0f, kDefaults);
  EXPECT_EQ(Bytes(chunk, 0, 92), Bytes(expected, 0, 92));
}

TEST(ZentrelState, SaveAppendsToWhatTheChunkAlreadyHolds)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  IByteChunk chunk;
  const uint8_t prefix[3] = {1, 2, 3};
  chunk.PutBytes(prefix, 3);
  plug->SerializeState(chunk);
  // 3 prefix bytes + 92 = 95: saving appends and keeps what was there.
  EXPECT_EQ(chunk.Size(), 95);
  EXPECT_EQ(Bytes(chunk, 0, 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ZentrelState, CompleteChunkRestoresEveryValueAndReturnsTheNextPosition)
{
  const IByteChunk state = MakeChunk(815, 331, 1.2f, kStored);
  for (int start : {0, 5, 17})
  {
    SCOPED_TRACE(start);
    IByteChunk chunk;
    // Junk before the state and four trailing bytes after it show that restore starts at the given
    // position and reads exactly 92 bytes, returning for example 17 + 92 = 109.
    const std::vector<uint8_t> junk(static_cast<size_t>(start), 0xAB);
    chunk.PutBytes(junk.data(), start);
    chunk.PutBytes(state.GetData(), state.Size());
    const uint32_t trailing = 0xFFFFFFFFu;
    chunk.Put(&trailing);

    auto plug = MakeInitialized();
    EXPECT_EQ(plug->UnserializeState(chunk, start), start + 92);
    EXPECT_EQ(ParamValues(*plug), kStored);
    EXPECT_EQ(plug->GetCookedValues(), CookedFor(kStored));
    EXPECT_EQ(plug->RememberedWidth(), 815);
    EXPECT_EQ(plug->RememberedHeight(), 331);
    EXPECT_EQ(plug->RememberedScale(), 1.2f);
  }
}

TEST(ZentrelState, RestoredValuesAreRoundedWhenSteppedAndClamped)
{
  struct Case
  {
    int idx;
    double stored;
    double restored;
  };
  // Restored values go through the same rounding and clamping as Set: 2.5 rounds up to 3, -0.6 and
  // 7.2 end at the ends of the 0 to 5 range, and -20.5 clamps to -20. The continuous values 33.3
  // and meter 0.3 stay as they are.
  const Case cases[] = {
    {kTimeConstant, 2.5, 3},   {kTimeConstant, -0.6, 0},  {kTimeConstant, 7.2, 5},
    {kMix, 150, 100},          {kMix, 33.3, 33.3},        {kInputGain, -200, -96},
    {kOutput, -20.5, -20},     {kBypass, 0.4, 0},         {kExternalSidechain, 0.5, 1},
    {kMeter, 0.3, 0.3},        {kMeter, 2, 1},            {kDCThreshold, -1, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "index " << c.idx << " stored " << c.stored);
    Values values = kDefaults;
    values[static_cast<size_t>(c.idx)] = c.stored;
    auto plug = MakeInitialized();
    EXPECT_EQ(plug->UnserializeState(MakeChunk(815, 331, 1.2f, values), 0), 92);
    EXPECT_EQ(plug->GetParam(c.idx)->Value(), c.restored);
  }
}

TEST(ZentrelState, RestoredValuesReachTheCookedMembers)
{
  Values values = kStored;
  values[kTimeConstant] = 2.5;
  values[kMix] = 33.3;
  auto plug = MakeInitialized();
  plug->UnserializeState(MakeChunk(815, 331, 1.2f, values), 0);
  const Zentrel::CookedValues cooked = plug->GetCookedValues();
  EXPECT_EQ(cooked.timeConstant, 3);
  // Mix is cooked as a fraction, so 33.3 gives 0.333, and the time constant is cooked after
  // rounding, so 2.5 gives 3.
  EXPECT_DOUBLE_EQ(cooked.mix, 0.333);
  EXPECT_EQ(cooked.bypass, 0);
  EXPECT_EQ(cooked.externalSidechain, 1);
}

TEST(ZentrelState, ShortParameterBlockRestoresThePrefixAndZeroesTheGap)
{
  const IByteChunk full = MakeChunk(600, 300, 1.5f, kStored);
  // With k values present, the chunk is 12 + 8 * k bytes and restore returns -1. Indices below k
  // take kStored, index k takes zero clamped into its range, and indices after k keep kOther.
  for (int k = 0; k < kNumParams; ++k)
  {
    SCOPED_TRACE(testing::Message() << k << " parameters present");
    Values expected = kOther;
    for (int i = 0; i < k; ++i)
      expected[static_cast<size_t>(i)] = kStored[static_cast<size_t>(i)];
    const auto ranges = std::make_unique<Zentrel>(InstanceInfo{});
    const IParam& gap = *ranges->GetParam(k);
    // For Input Gain, range -96 to 0, this is min(max(0, -96), 0) = 0.
    expected[static_cast<size_t>(k)] = std::min(std::max(0.0, gap.GetMin()), gap.GetMax());
    auto plug = WithStaleCooking(kOther, expected);

    EXPECT_EQ(plug->UnserializeState(FirstBytes(full, 12 + 8 * k), 0), -1);
    EXPECT_EQ(ParamValues(*plug), expected);
    EXPECT_EQ(plug->GetCookedValues(), CookedFor(expected)) << "every index is notified";
  }
}

TEST(ZentrelState, GapValueIsZeroClampedIntoTheRange)
{
  const IByteChunk full = MakeChunk(600, 300, 1.5f, kStored);
  struct Case
  {
    int idx;
    double value;
  };
  // Each of these ranges contains zero, so the gap value is exactly 0.
  for (const Case& c : {Case{kInputGain, 0.0}, Case{kOutput, 0.0}, Case{kMix, 0.0}, Case{kBypass, 0.0}})
  {
    auto plug = WithStaleCooking(kOther);
    plug->UnserializeState(FirstBytes(full, 12 + 8 * c.idx), 0);
    EXPECT_EQ(plug->GetParam(c.idx)->Value(), c.value) << "index " << c.idx;
  }
}

TEST(ZentrelState, ChunkShorterThanTheEditorBlockChangesNoParameter)
{
  struct Case
  {
    int size;
    int width;
    int height;
  };
  const IByteChunk full = MakeChunk(815, 331, 1.2f, kStored);
  // Width needs 4 bytes and height 8, so sizes 4 to 11 keep the width or both. Scale needs all 12
  // bytes and stays 0. Parameters keep kOther and restore returns -1.
  for (const Case& c : {Case{0, 0, 0}, Case{3, 0, 0}, Case{4, 815, 0}, Case{8, 815, 331}, Case{11, 815, 331}})
  {
    SCOPED_TRACE(c.size);
    auto plug = WithStaleCooking(kOther);
    EXPECT_EQ(plug->UnserializeState(FirstBytes(full, c.size), 0), -1);
    EXPECT_EQ(ParamValues(*plug), kOther);
    EXPECT_EQ(plug->GetCookedValues(), CookedFor(kOther)) << "every index is still notified";
    EXPECT_EQ(plug->RememberedWidth(), c.width);
    EXPECT_EQ(plug->RememberedHeight(), c.height);
    EXPECT_EQ(plug->RememberedScale(), 0.0f);
  }
}

TEST(ZentrelState, NotANumberRestoresTheDefault)
{
  // A NaN at any single index restores that parameter's default. The others load from kStored, and
  // the return is still 92.
  for (int idx = 0; idx < kNumParams; ++idx)
  {
    Values values = kStored;
    values[static_cast<size_t>(idx)] = kNaN;
    Values expected = kStored;
    expected[static_cast<size_t>(idx)] = kDefaults[static_cast<size_t>(idx)];
    auto plug = WithStaleCooking(kOther, expected);
    EXPECT_EQ(plug->UnserializeState(MakeChunk(815, 331, 1.2f, values), 0), 92);
    EXPECT_EQ(ParamValues(*plug), expected) << "NaN at index " << idx;
    EXPECT_EQ(plug->GetCookedValues(), CookedFor(expected)) << "NaN at index " << idx;
  }
}

TEST(ZentrelState, NonFiniteEditorScaleCountsAsZero)
{
  // NaN and both infinities each leave the remembered scale at 0, while width, height and every
  // parameter restore normally.
  for (float scale : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
  {
    auto plug = MakeInitialized();
    EXPECT_EQ(plug->UnserializeState(MakeChunk(815, 331, scale, kStored), 0), 92);
    EXPECT_EQ(plug->RememberedWidth(), 815);
    EXPECT_EQ(plug->RememberedHeight(), 331);
    EXPECT_EQ(plug->RememberedScale(), 0.0f) << scale;
    EXPECT_EQ(ParamValues(*plug), kStored);
  }
}

TEST(ZentrelState, RestoreThenSaveReproducesTheChunk)
{
  const IByteChunk restored = MakeChunk(815, 331, 1.2f, kStored);
  // Fixing the editor block's bytes checks the saved copy below against a known layout, not only
  // against itself.
  EXPECT_EQ(Bytes(restored, 0, 12),
            (std::vector<uint8_t>{0x2F, 0x03, 0, 0, 0x4B, 0x01, 0, 0, 0x9A, 0x99, 0x99, 0x3F}));
  auto plug = MakeInitialized();
  plug->UnserializeState(restored, 0);
  IByteChunk saved;
  plug->SerializeState(saved);
  ASSERT_EQ(saved.Size(), 92);
  EXPECT_EQ(Bytes(saved, 0, 92), Bytes(restored, 0, 92));
}

TEST(ZentrelState, RestoreResetsNoSignalState)
{
  // Restoring the values an instance already holds leaves its output exactly as if nothing happened:
  // envelopes, convolutions, delays, filters and the meter carry on.
  const auto running = [] {
    // Both instances share one history: restore kStored, then 1000 frames of noise on two channels
    // plus a third input channel with its own seed.
    auto plug = MakeRunning(44100.0);
    plug->UnserializeState(MakeChunk(815, 331, 1.2f, kStored), 0);
    Buffers buffers = Buffers::StereoNoise(1000, 0.9, 0.9, 40);
    buffers.in[2] = Noise(1000, 0.9, 41);
    buffers.ProcessAll(*plug);
    return plug;
  };
  auto restored = running();
  auto untouched = running();
  MeterReading restoredMeter(*restored);
  MeterReading untouchedMeter(*untouched);

  restored->UnserializeState(MakeChunk(815, 331, 1.2f, kStored), 0);

  Buffers a = Buffers::StereoNoise(1000, 0.9, 0.9, 42);
  a.in[2] = Noise(1000, 0.9, 43);
  // b copies a's inputs so both instances receive identical samples, and the comparison of outputs
  // is exact.
  Buffers b = a;
  a.ProcessAll(*restored);
  b.ProcessAll(*untouched);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(restoredMeter.Read(), untouchedMeter.Read());
}
