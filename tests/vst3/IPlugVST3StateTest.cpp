/*
 * Checks how the VST3 base saves and restores the test plug-in's state through component and
 * controller streams. Each test builds the expected bytes with StateBytes and wraps them in a
 * MemoryStream. It then calls setState, getState or setComponentState on the fixture's plug and
 * checks the parameters, the host-bypass value and the OnParamChange and OnRestoreState records.
 * The layout is the four parameters as raw doubles (32 bytes) followed by a 4-byte int32 flag, 36
 * bytes in all. Truncated, empty, failing and over-long streams show where a restore stops and
 * what it reports.
 */
#include "Vst3PlugFixture.h"

#include "IByteChunk.h"

namespace vst3test
{
namespace
{
template <class T>
void Append(std::vector<uint8_t>& bytes, T value)
{
  // Copies the object's bytes as they lie in memory, in the machine's byte order, so a double adds
  // 8 bytes and an int32 adds 4.
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof value);
}

// The test plug-in's state: its four parameter values, then the host-bypass flag.
std::vector<uint8_t> StateBytes(double gain, double mode, double locked, double meter, int32 hostBypass)
{
  // Four doubles then the int32 give 4 * 8 + 4 = 36 bytes; the parameter chunk ends at byte 32.
  std::vector<uint8_t> bytes;
  for (double value : {gain, mode, locked, meter})
    Append(bytes, value);
  Append(bytes, hostBypass);
  return bytes;
}

TEST_F(Vst3PlugTest, GetStateWritesTheChunkThenTheHostBypassFlag)
{
  // A fresh plug writes its defaults: gain -18, mode 0, locked 5, the undeclared meter 0, bypass
  // off.
  MemoryStream stream;
  ASSERT_EQ(Component(plug)->getState(&stream), kResultOk);
  EXPECT_EQ(stream.Bytes(), StateBytes(-18.0, 0.0, 5.0, 0.0, 0));

  ParameterChanges bypassOn;
  bypassOn.Add(kHostBypass, {{0, 1.0}});
  // The flush call carries no audio, only the one parameter queue, which switches the host bypass
  // on.
  Vst::ProcessData flush;
  flush.inputParameterChanges = &bypassOn;
  plug->process(flush);
  MemoryStream bypassed;
  // The controller side writes the same layout as the component side, now ending in flag 1.
  Controller(plug)->getState(&bypassed);
  EXPECT_EQ(bypassed.Bytes(), StateBytes(-18.0, 0.0, 5.0, 0.0, 1));
}

TEST_F(Vst3PlugTest, SetStateRestoresParametersHostBypassAndTellsTheEditor)
{
  MemoryStream stream(StateBytes(-48.0, 2.6, 7.5, 0.25, 1));
  ASSERT_EQ(Component(plug)->setState(&stream), kResultOk);

  // The int parameter takes 2.6 as 3.0. Gain -48 normalises to 0.5 over -96..0, since (-48 + 96) /
  // 96 = 0.5.
  const std::vector<Vst3TestPlug::Change> expected = {{kGain, -48.0}, {kMode, 3.0}, {kLocked, 7.5}, {kMeterLike, 0.25}};
  EXPECT_EQ(plug->changes, expected);
  EXPECT_DOUBLE_EQ(plug->getParamNormalized(kGain), 0.5);
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 1.0);
  // OnRestoreState runs once, only after the whole state including the flag was read.
  EXPECT_EQ(plug->restores, 1);

  MemoryStream saved;
  Component(plug)->getState(&saved);
  // The saved state holds the rounded 3.0, so restoring and saving a fractional mode does not give
  // back the same bytes.
  EXPECT_EQ(saved.Bytes(), StateBytes(-48.0, 3.0, 7.5, 0.25, 1));
}

TEST_F(Vst3PlugTest, RestoringTheSameBytesOnBothSidesEqualsRestoringThemOnce)
{
  // Mode 4.0 is already an integer, so every value survives a round trip unchanged.
  const std::vector<uint8_t> bytes = StateBytes(-30.0, 4.0, 1.0, 0.0, 0);
  MemoryStream component(bytes);
  MemoryStream controller(bytes);
  ASSERT_EQ(Component(plug)->setState(&component), kResultOk);
  // The component setState left the position at byte 36; without the rewind setComponentState
  // would read nothing.
  component.Rewind();
  ASSERT_EQ(plug->setComponentState(&component), kResultOk);
  ASSERT_EQ(Controller(plug)->setState(&controller), kResultOk);

  MemoryStream saved;
  Component(plug)->getState(&saved);
  EXPECT_EQ(saved.Bytes(), bytes);
}

TEST_F(Vst3PlugTest, SetComponentStateChangesNothing)
{
  MemoryStream stream(StateBytes(-48.0, 2.0, 7.5, 0.25, 1));
  // setComponentState leaves the parameters alone: no notifications, gain stays at its default
  // -18, bypass stays off.
  EXPECT_EQ(plug->setComponentState(&stream), kResultOk);
  EXPECT_TRUE(plug->changes.empty());
  EXPECT_EQ(plug->GetParam(kGain)->Value(), -18.0);
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 0.0);
}

TEST_F(Vst3PlugTest, AStreamWithoutTheTrailingFlagFailsAfterRestoringTheParameters)
{
  std::vector<uint8_t> bytes = StateBytes(-48.0, 2.0, 7.5, 0.25, 1);
  // 34 bytes remain: the complete chunk plus half of the flag.
  bytes.resize(bytes.size() - 2);
  MemoryStream stream(bytes);
  EXPECT_EQ(Component(plug)->setState(&stream), kResultFalse);
  EXPECT_EQ(plug->GetParam(kGain)->Value(), -48.0);
  EXPECT_EQ(plug->GetParam(kMeterLike)->Value(), 0.25);
  EXPECT_EQ(plug->changes.size(), 4u);
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 0.0);
  // All four parameters were restored and notified, yet the result is a failure and OnRestoreState
  // is skipped.
  EXPECT_EQ(plug->restores, 0);
}

TEST_F(Vst3PlugTest, AnEmptyStreamRunsTheNotificationsAndFails)
{
  MemoryStream stream;
  EXPECT_EQ(Component(plug)->setState(&stream), kResultFalse);
  // Even with no bytes, each of the four parameters gets its change notification.
  EXPECT_EQ(plug->changes.size(), 4u);
  EXPECT_EQ(plug->restores, 0);
}

TEST_F(Vst3PlugTest, StateCallsWithoutAStreamAreRefused)
{
  EXPECT_EQ(Component(plug)->getState(nullptr), Steinberg::kInvalidArgument);
  EXPECT_EQ(Component(plug)->setState(nullptr), Steinberg::kInvalidArgument);
}

TEST_F(Vst3PlugTest, AStateInsideALongerStreamLeavesTheStreamRightAfterIt)
{
  std::vector<uint8_t> bytes = StateBytes(-48.0, 2.0, 7.5, 0.25, 1);
  const size_t stateSize = bytes.size();
  bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC});
  MemoryStream stream(bytes);
  ASSERT_EQ(Component(plug)->setState(&stream), kResultOk);
  // The read stops at byte 36, leaving the three trailing bytes unread for whatever follows in the
  // host's stream.
  EXPECT_EQ(stream.Position(), static_cast<int64>(stateSize));
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 1.0);
}

TEST_F(Vst3PlugTest, StreamFailuresAreReported)
{
  FailingStream failing;
  EXPECT_EQ(Component(plug)->getState(&failing), kResultFalse);
  EXPECT_EQ(Component(plug)->setState(&failing), kResultFalse) << "a failing read ends the data: an empty state";

  MemoryStream full;
  // Only the first 10 of the 36 bytes fit, so getState sees a short write.
  full.LimitWrites(10);
  EXPECT_EQ(Component(plug)->getState(&full), kResultFalse) << "a short write";
}

// A stream cut at every length: the parameters before the cut are restored, the first one cut is set
// to 0.0 clamped into its range, the rest keep their values; only a complete chunk, with or without
// the flag, restores successfully, and only a complete flag switches the host bypass on.
TEST_F(Vst3PlugTest, TruncatedStatesRestoreWhatTheyHoldAndNeverReadTheFlagFromTheChunk)
{
  const std::vector<uint8_t> full = StateBytes(-48.0, 2.0, 7.5, 0.25, 1);
  const std::vector<double> kept{-30.0, 4.0, 1.0, 0.75};
  const std::vector<double> stored{-48.0, 2.0, 7.5, 0.25};
  const std::vector<double> zeroed{0.0, 0.0, 0.0, 0.0};
  // Covers lengths 0..35; the full 36 bytes are checked elsewhere.
  for (size_t length = 0; length < full.size(); ++length)
  {
    // Sets distinct values and bypass on before each cut, so kept, stored and zeroed values can be
    // told apart.
    MemoryStream moved(StateBytes(kept[0], kept[1], kept[2], kept[3], 1));
    ASSERT_EQ(Component(plug)->setState(&moved), kResultOk);

    MemoryStream cut(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(length)));
    // Length 32 is the chunk without the flag. Lengths 33..35 hold part of the flag and fail.
    const bool completeChunk = length == 32;
    EXPECT_EQ(Component(plug)->setState(&cut), completeChunk ? kResultOk : kResultFalse) << length;
    // The restore never seeks to before the start of the stream.
    EXPECT_EQ(cut.ReadsBeforeStart(), 0) << length;
    // Although the previous restore switched bypass on, every cut stream leaves it off.
    EXPECT_EQ(plug->getParamNormalized(kHostBypass), 0.0) << length;
    // For example, length 20 gives complete = 2. Gain and mode hold -48 and 2, locked is set to
    // 0.0 as the first cut parameter, and the meter keeps 0.75.
    const size_t complete = std::min<size_t>(length / 8, 4);
    for (size_t i = 0; i < 4; ++i)
    {
      const double expected = i < complete ? stored[i] : i == complete ? zeroed[i] : kept[i];
      EXPECT_EQ(plug->GetParam(static_cast<int>(i))->Value(), expected) << "length " << length << " param " << i;
    }
  }
}
} // namespace
} // namespace vst3test
