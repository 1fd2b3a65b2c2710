/*
 * Tests the host-facing side of IPlugAAX through AaxTestPlug. The plug records "change", "reset"
 * and "restore" events and can have a fault planted. StandInController supplies the sample rate
 * and stem formats for Initialize. The tests cover several areas: parameter IDs (index + 1, plus
 * "Master Bypass") and normalized updates. They also cover chunk save, restore and compare under
 * the unique ID. Finally, any exception thrown in plug-in code must come back as
 * AAX_ERROR_UNKNOWN_EXCEPTION.
 */
#include "AaxTestPlug.h"
#include "HostCalls.h"
#include "IByteChunk.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace aaxtest;

namespace
{
// A plug-in after the host's effect initialisation at 44.1 kHz, stereo.
struct InitializedPlug
{
  // The events from initialisation are cleared, so each test sees only the events its own calls
  // cause.
  InitializedPlug() : controller(44100.0, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo)
  {
    EXPECT_EQ(plug.Initialize(&controller), AAX_SUCCESS);
    plug.events.clear();
  }
  StandInController controller;
  AaxTestPlug plug;
};
} // namespace

// Declared parameters at indices 0, 1 and 3 appear as "1", "2" and "4". Index 2 is undeclared, so
// there is no "3". Gain's current -18 gives 78/96, the same span that later maps -6 to 90/96.
TEST(IPlugAAXParameters, HostSeesDeclaredParametersUnderIndexPlusOneThenMasterBypass)
{
  InitializedPlug fixture;
  EXPECT_EQ(HostParameterIDs(fixture.plug), (std::vector<std::string>{"1", "2", "4", "Master Bypass"}));
  std::string name;
  EXPECT_EQ(fixture.plug.GetParameterName("4", &name), AAX_SUCCESS);
  EXPECT_EQ(name, "Switch");
  EXPECT_EQ(fixture.plug.GetParameterName("Master Bypass", &name), AAX_SUCCESS);
  EXPECT_EQ(name, "Master Bypass");
  std::string bypassID;
  fixture.plug.GetMasterBypassParameter(&bypassID);
  EXPECT_EQ(bypassID, "Master Bypass");
  EXPECT_DOUBLE_EQ(HostValue(fixture.plug, "1"), 78.0 / 96.0) << "registered with the current value";
  EXPECT_EQ(HostValue(fixture.plug, "Master Bypass"), 0.0);

  // Matching is exact: "master bypass" differs only in case and is still refused. Index 4 is past
  // the four IDs.
  for (const char* unknown : {"3", "0", "5", "", "master bypass"})
  {
    double value = 0.0;
    EXPECT_EQ(fixture.plug.GetParameterNormalizedValue(unknown, &value), AAX_ERROR_INVALID_PARAMETER_ID) << unknown;
    EXPECT_EQ(fixture.plug.UpdateParameterNormalizedValue(unknown, 0.5), AAX_ERROR_INVALID_PARAMETER_ID) << unknown;
  }
  std::string id;
  EXPECT_EQ(fixture.plug.GetParameterIDFromIndex(4, &id), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_TRUE(fixture.plug.events.empty());
}

// 0.5 lands on 2.5, a half step, so 3.0 is stored, and the host's copy rereads that as 0.6. Gain
// at 2.0 is clamped to its top value, 0. Each change is reported after its value is stored.
TEST(IPlugAAXParameters, HostUpdateStoresSteppedValueThenNotifiesAsHost)
{
  InitializedPlug fixture;
  EXPECT_EQ(fixture.plug.UpdateParameterNormalizedValue("2", 0.5), AAX_SUCCESS);
  EXPECT_EQ(fixture.plug.GetParam(kMode)->Value(), 3.0) << "2.5 rounds half away from zero";
  EXPECT_DOUBLE_EQ(HostValue(fixture.plug, "2"), 0.6) << "the host's copy holds the stored value";
  EXPECT_EQ(fixture.plug.UpdateParameterNormalizedValue("1", 2.0), AAX_SUCCESS);
  EXPECT_EQ(fixture.plug.GetParam(kGain)->Value(), 0.0);
  EXPECT_EQ(fixture.plug.events, (std::vector<Event>{{"change", kMode, 3.0}, {"change", kGain, 0.0}}));
}

// The undeclared slot becomes a meter and still gets no host ID.
TEST(IPlugAAXParameters, AMeterGetsNoHostParameter)
{
  StandInController controller(44100.0, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
  AaxTestPlug plug;
  plug.GetParam(kUndeclared)->InitDouble("Meter", 0., 0., 1., 0.01, "", IParam::kFlagMeter);
  ASSERT_EQ(plug.Initialize(&controller), AAX_SUCCESS);
  EXPECT_EQ(HostParameterIDs(plug), (std::vector<std::string>{"1", "2", "4", "Master Bypass"}));
}

// NaN and both infinities are accepted with success yet leave the values and the host's copies
// unchanged, and send no event.
TEST(IPlugAAXParameters, HostValuesThatAreNotFiniteAreIgnored)
{
  InitializedPlug fixture;
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL})
  {
    EXPECT_EQ(fixture.plug.UpdateParameterNormalizedValue("1", v), AAX_SUCCESS) << v;
    EXPECT_EQ(fixture.plug.UpdateParameterNormalizedValue("Master Bypass", v), AAX_SUCCESS) << v;
  }
  EXPECT_EQ(fixture.plug.GetParam(kGain)->Value(), -18.0);
  EXPECT_DOUBLE_EQ(HostValue(fixture.plug, "1"), 78.0 / 96.0);
  EXPECT_EQ(HostValue(fixture.plug, "Master Bypass"), 0.0);
  EXPECT_TRUE(fixture.plug.events.empty());
}

// Each entry that runs plug-in code answers AAX_ERROR_UNKNOWN_EXCEPTION when that code throws,
// whatever it threw; nothing unwinds into the host.
TEST(IPlugAAXFaults, AnExceptionInPlugInCodeBecomesAnErrorResultAtEveryEntry)
{
  // Each case names the entry to call and the event in which the planted fault throws.
  struct Case
  {
    const char* entry;
    const char* throwIn;
    std::function<AAX_Result(AaxTestPlug&)> call;
  };
  const Case cases[] = {
    {"Initialize", "reset", [](AaxTestPlug& p) {
       StandInController controller(44100.0, AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
       return p.Initialize(&controller);
     }},
    {"UpdateParameterNormalizedValue", "change", [](AaxTestPlug& p) { return p.UpdateParameterNormalizedValue("1", 0.5); }},
    {"GetChunkSize", "save", [](AaxTestPlug& p) {
       uint32_t size = 0;
       return p.GetChunkSize(kTestUniqueID, &size);
     }},
    {"GetChunk", "save", [](AaxTestPlug& p) {
       std::vector<uint8_t> data(64);
       AAX_SPlugInChunk chunk = ChunkOf(data, kTestUniqueID);
       return p.GetChunk(kTestUniqueID, &chunk);
     }},
    {"SetChunk", "restore", [](AaxTestPlug& p) {
       std::vector<uint8_t> data(32);
       const AAX_SPlugInChunk chunk = ChunkOf(data, kTestUniqueID);
       return p.SetChunk(kTestUniqueID, &chunk);
     }},
  };
  for (const Case& c : cases)
  {
    // Both an out-of-memory throw and any other throw must be turned into the same result.
    for (bool outOfMemory : {true, false})
    {
      InitializedPlug fixture;
      fixture.plug.fault.Plant(c.throwIn, outOfMemory);
      EXPECT_EQ(c.call(fixture.plug), AAX_ERROR_UNKNOWN_EXCEPTION) << c.entry << ", out of memory " << outOfMemory;
    }
  }
}

TEST(IPlugAAXParameters, EditorGestureUpdatesTheHostsCopy)
{
  InitializedPlug fixture;
  // A change from the editor side must reach the host's copy, not only the plug-in's value.
  fixture.plug.SetParameterValue(kSwitch, 0.0);
  EXPECT_EQ(HostValue(fixture.plug, "4"), 0.0);
}

// Every parameter is sent as a change, in index order, before the reset at the controller's rate.
// A null controller is refused.
TEST(IPlugAAXInitialization, AppliesEveryParameterThenResetsAtTheHostsRate)
{
  StandInController controller(96000.0, AAX_eStemFormat_Mono, AAX_eStemFormat_Mono);
  AaxTestPlug plug;
  EXPECT_EQ(plug.Initialize(&controller), AAX_SUCCESS);
  const std::vector<Event> expected = {{"change", kGain, -18.0}, {"change", kMode, 0.0},
                                       {"change", kUndeclared, 0.0}, {"change", kSwitch, 1.0},
                                       {"reset", -1, 96000.0}};
  EXPECT_EQ(plug.events, expected);
  EXPECT_EQ(plug.Initialize(nullptr), AAX_ERROR_NULL_OBJECT);
}

TEST(IPlugAAXChunks, OneChunkUnderTheUniqueID)
{
  AaxTestPlug plug;
  int32_t count = 0;
  plug.GetNumberOfChunks(&count);
  EXPECT_EQ(count, 1);
  AAX_CTypeID id = 0;
  EXPECT_EQ(plug.GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, static_cast<AAX_CTypeID>(kTestUniqueID));
  // Any other index is refused and the output ID is set to 0, overwriting the 99.
  for (const int32_t index : {1, -1, 2})
  {
    id = 99;
    EXPECT_EQ(plug.GetChunkIDFromIndex(index, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
    EXPECT_EQ(id, 0u);
  }
}

// A foreign chunk ID zeroes the size, leaves the data untouched and clears the equality flag. It
// causes no event and is not counted as a change.
TEST(IPlugAAXChunks, WrongChunkIDIsRefusedByEveryCall)
{
  AaxTestPlug plug;
  uint32_t size = 7;
  EXPECT_EQ(plug.GetChunkSize(kTestUniqueID + 1, &size), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(size, 0u);
  std::vector<uint8_t> data(64, 0xAB);
  AAX_SPlugInChunk chunk = ChunkOf(data, kTestUniqueID + 1);
  EXPECT_EQ(plug.GetChunk(kTestUniqueID + 1, &chunk), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(data[0], 0xAB);
  EXPECT_EQ(plug.SetChunk(kTestUniqueID + 1, &chunk), AAX_ERROR_INVALID_CHUNK_ID);
  bool equal = true;
  EXPECT_EQ(plug.CompareActiveChunk(&chunk, &equal), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_FALSE(equal);
  EXPECT_TRUE(plug.events.empty());
  int32_t changes = -1;
  plug.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 0);
}

TEST(IPlugAAXChunks, GetterCopiesTheSerializedState)
{
  InitializedPlug fixture;
  fixture.plug.GetParam(kGain)->Set(-40.0);
  IByteChunk expected;
  fixture.plug.SerializeState(expected);
  std::vector<uint8_t> data(static_cast<size_t>(expected.Size()));
  // The fields are chunk version, chunk ID, effect ID, manufacturer, size, name and data, so the
  // checks below can tell which ones GetChunk wrote.
  AAX_SPlugInChunk chunk{7, 0x11111111, 0x22222222, 0x33333333, 0, "host's name", data.data()};
  EXPECT_EQ(fixture.plug.GetChunk(kTestUniqueID, &chunk), AAX_SUCCESS);
  EXPECT_EQ(chunk.mSize, expected.Size());
  EXPECT_EQ(std::memcmp(data.data(), expected.GetData(), data.size()), 0);
  // Only the size and the data are the plug-in's to fill.
  EXPECT_EQ(chunk.mChunkVersion, 7);
  EXPECT_EQ(chunk.mChunkID, 0x11111111u);
  EXPECT_EQ(chunk.mFxID, 0x22222222u);
  EXPECT_EQ(chunk.mManufacturerID, 0x33333333u);
  EXPECT_STREQ(chunk.mName, "host's name");
  EXPECT_EQ(SavedChunk(fixture.plug, kTestUniqueID), data) << "size query and getter agree";
}

// The restore puts each saved value back, refreshes the host's copies (gain -6 is 90/96) and sends
// a change per parameter. A single restore event follows, and the restore counts as one change.
TEST(IPlugAAXChunks, SetterRestoresPushesToTheHostRestoresTheEditorAndCountsAChange)
{
  InitializedPlug fixture;
  fixture.plug.GetParam(kGain)->Set(-6.0);
  fixture.plug.GetParam(kSwitch)->Set(0.0);
  std::vector<uint8_t> data = SavedChunk(fixture.plug, kTestUniqueID);
  fixture.plug.GetParam(kGain)->Set(-90.0);
  fixture.plug.GetParam(kSwitch)->Set(1.0);

  const AAX_SPlugInChunk chunk = ChunkOf(data, kTestUniqueID);
  EXPECT_EQ(fixture.plug.SetChunk(kTestUniqueID, &chunk), AAX_SUCCESS);
  EXPECT_EQ(fixture.plug.GetParam(kGain)->Value(), -6.0);
  EXPECT_EQ(fixture.plug.GetParam(kSwitch)->Value(), 0.0);
  EXPECT_DOUBLE_EQ(HostValue(fixture.plug, "1"), 90.0 / 96.0);
  EXPECT_EQ(HostValue(fixture.plug, "4"), 0.0);
  const std::vector<Event> expected = {{"change", kGain, -6.0}, {"change", kMode, 0.0},
                                       {"change", kUndeclared, 0.0}, {"change", kSwitch, 0.0},
                                       {"restore", -1, 0.0}};
  EXPECT_EQ(fixture.plug.events, expected);
  int32_t changes = 0;
  fixture.plug.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 1);
}

// Three bytes cannot hold the state, yet every parameter is still sent as a change, a restore is
// still signalled and the change is still counted.
TEST(IPlugAAXChunks, SetterWithAShortChunkStillNotifiesAndCounts)
{
  InitializedPlug fixture;
  std::vector<uint8_t> data(3, 0);
  const AAX_SPlugInChunk chunk = ChunkOf(data, kTestUniqueID);
  EXPECT_EQ(fixture.plug.SetChunk(kTestUniqueID, &chunk), AAX_SUCCESS) << "the restore's result is not taken";
  EXPECT_EQ(fixture.plug.events.size(), static_cast<size_t>(kNumTestParams) + 1);
  int32_t changes = 0;
  fixture.plug.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 1);
}

// Only the parameter block at the end of the chunk is compared, so bytes added in front do not
// break equality.
TEST(IPlugAAXChunks, ComparisonReadsTheParameterBlockAtTheChunksEnd)
{
  InitializedPlug fixture;
  std::vector<uint8_t> data = SavedChunk(fixture.plug, kTestUniqueID);
  // Bytes ahead of the parameter block (an editor block, say) are not compared.
  data.insert(data.begin(), {1, 2, 3, 4});
  bool equal = false;
  AAX_SPlugInChunk chunk = ChunkOf(data, kTestUniqueID);
  EXPECT_EQ(fixture.plug.CompareActiveChunk(&chunk, &equal), AAX_SUCCESS);
  EXPECT_TRUE(equal);

  // The mode value now differs from the saved one, so the comparison reports a difference.
  fixture.plug.GetParam(kMode)->Set(4.0);
  EXPECT_EQ(fixture.plug.CompareActiveChunk(&chunk, &equal), AAX_SUCCESS);
  EXPECT_FALSE(equal);

  // One byte less than 8 * kNumTestParams cannot hold the parameter block, so the comparison
  // fails.
  chunk.mSize = 8 * kNumTestParams - 1;
  EXPECT_FALSE(fixture.plug.CompareState(chunk.mData, chunk.mSize));
  EXPECT_TRUE(fixture.plug.events.empty()) << "comparison restores nothing";
}
