/*
 * Checks that DescribeAaxComponent turns an AaxSetupRecord into the right sequence of
 * component-descriptor calls. RecordingCollection records each host call as a string, so every
 * test compares those strings in order. The tests cover four cases: the default record, a record
 * with every optional part set, limits that are breached, and host steps that fail. Breached
 * limits and a lone hybrid format are reported through StartedModule's services and do not stop
 * the description. A failing host step is instead raised as AaxResultError, and no call is
 * recorded after it.
 */
#include "AaxResultError.h"
#include "AaxSetupRecord.h"
#include "IPlugAAX.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace aaxtest;

namespace
{
// The port calls that follow NewComponentDescriptor in both full sequences below, whatever the
// record holds; the optional parts come after them.
const std::vector<std::string> kFixedPorts = {"AddAudioIn 0", "AddAudioOut 1", "AddAudioBufferLength 2",
                                              "AddPrivateData 3 8"};

// Describes one component into a fresh collection and returns its calls.
std::vector<std::string> Describe(const AaxSetupRecord& record, RecordingCollection& host)
{
  // The host records the descriptor's creation as its first call, which is why the returned slice
  // starts at begin() + 1.
  AAX_IEffectDescriptor* effect = host.NewDescriptor();
  // EXPECT_EQ does not stop the test, so the calls are still returned for comparison when the
  // result is wrong.
  EXPECT_EQ(DescribeAaxComponent(effect, record), AAX_SUCCESS);
  return {host.calls.begin() + 1, host.calls.end()};
}

// Flattens the pieces in the order given, so expected sequences can share kFixedPorts and other
// common runs.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts)
{
  std::vector<std::string> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}
} // namespace

// Property 56 carries the latency and 51 and 52 carry the main stem formats, as the next test
// shows when those fields are set. Property 60 follows mBypassable, and 300 appears in both
// sequences with the same value. Properties 14, 116, 151, 304 and 306 appear only when their
// fields differ from the default.
TEST(DescribeAaxComponent, DefaultRecordGivesFixedPortsAndTheUnconditionalProperties)
{
  RecordingCollection host;
  const std::vector<std::string> expected = Concat({
    {"NewComponentDescriptor"},
    kFixedPorts,
    {"NewPropertyMap", Property(56, 0), Property(51, 1), Property(52, 1), Property(60, 1), Property(300, 1),
     Property(11, 0x6E6F6E65), Property(12, 0x6E6F6E65), Property(13, 0x6E6F6E65), "AddProcessProc",
     "AddComponent"},
  });
  EXPECT_EQ(Describe(AaxSetupRecord{}, host), expected);
  // Exactly one process procedure is added, and it must be IPlugAAX::RenderCallback itself.
  ASSERT_EQ(host.renderProcs.size(), 1u);
  EXPECT_EQ(host.renderProcs[0], &IPlugAAX::RenderCallback);
}

TEST(DescribeAaxComponent, EveryOptionalPartAppearsInItsPlace)
{
  // The record keeps only a pointer to this array, so the array must outlive the call to Describe.
  const AAX_CTypeID meters[] = {0x4D455431, 0x4D455432};
  AaxSetupRecord record;
  record.mHasGlobalMIDINode = true;
  record.mHasInputMIDINode = true;
  // The input label and mask are reused for every additional input node, as the expected MidiNode
  // calls show.
  record.mInputMIDINodeLabel = "In";
  record.mInputMIDIMask = 3;
  // Additional input nodes take consecutive fields from kAaxFieldAdditionalInputMIDINodes: with 2,
  // fields +0 and +1.
  record.mNumAdditionalInputMIDINodes = 2;
  record.mHasOutputMIDINode = true;
  record.mHasTransportNode = true;
  // The transport node is described with the fixed label "Transport", whatever this field holds.
  record.mTransportNodeLabel = "ignored label";
  record.mMeterCount = 2;
  record.mMeterTypeIDs = meters;
  record.mNumAuxOutputStems = 2;
  // mAuxStemFormats[0] is left at its default, which the expected calls show as mono.
  record.mAuxStemLabels[0] = "Output 2";
  record.mAuxStemLabels[1] = "Output 3";
  record.mAuxStemFormats[1] = AAX_eStemFormat_Stereo;
  // Both hybrid formats are set, so both properties are written, input (91) before output (90).
  record.mHybridInputStemFormat = AAX_eStemFormat_Stereo;
  record.mHybridOutputStemFormat = AAX_eStemFormat_Mono;
  record.mMainInputStemFormat = AAX_eStemFormat_Stereo;
  record.mMainOutputStemFormat = AAX_eStemFormat_Stereo;
  record.mProperty151 = true;
  record.mBypassable = false;
  record.mHasSideChainInput = true;
  record.mManufacturerCode = 0x4677796E;
  record.mProductCode = 0x5A544C31;
  record.mNativeTypeID = 0x49454631;
  record.mAudioSuiteTypeID = 0x49454131;
  record.mProperty304 = false;
  record.mLatencySamples = 64;

  RecordingCollection host;
  // The optional parts follow a fixed order: MIDI nodes (global, input, additional, output,
  // transport), then meters, sidechain and aux stems. After those comes the property map, in the
  // order listed.
  const std::vector<std::string> expected = Concat({
    {"NewComponentDescriptor"},
    kFixedPorts,
    {MidiNode(kAaxFieldGlobalMIDINode, 2, "GlobalMIDI", 0xFFFF), MidiNode(kAaxFieldInputMIDINode, 0, "In", 3),
     MidiNode(kAaxFieldAdditionalInputMIDINodes, 0, "In", 3),
     MidiNode(kAaxFieldAdditionalInputMIDINodes + 1, 0, "In", 3),
     MidiNode(kAaxFieldOutputMIDINode, 1, "OutputMIDI", 0xFFFF),
     MidiNode(kAaxFieldTransportNode, 3, "Transport", 0xFFFF),
     "AddMeters " + std::to_string(kAaxFieldMeters) + " 0x4D455431 0x4D455432",
     "AddSideChainIn 4", AuxStem(AAX_eStemFormat_Mono, "Output 2"), AuxStem(AAX_eStemFormat_Stereo, "Output 3")},
    {"NewPropertyMap", Property(151, 1), Property(91, AAX_eStemFormat_Stereo), Property(90, AAX_eStemFormat_Mono),
     Property(116, 1), Property(56, 64), Property(51, AAX_eStemFormat_Stereo),
     Property(52, AAX_eStemFormat_Stereo), Property(60, 0), Property(300, 1), Property(306, 1),
     Property(11, 0x4677796E), Property(12, 0x5A544C31), Property(13, 0x49454631), Property(14, 0x49454131),
     Property(304, 0), "AddProcessProc", "AddComponent"},
  });
  EXPECT_EQ(Describe(record, host), expected);
}

// StartedModule captures the reports raised while the description runs; each breach is reported
// once and its list is cut to the limit.
TEST(DescribeAaxComponent, BreachedLimitsAreReportedAndCutToTheLimit)
{
  StartedModule module;
  AaxSetupRecord record;
  record.mHasInputMIDINode = true;
  record.mNumAdditionalInputMIDINodes = kMaxAdditionalMIDINodes + 3;
  record.mNumAuxOutputStems = kMaxAuxOutputStems + 1;
  // Labels every slot, so any stem that is described has a non-null label.
  for (const char*& label : record.mAuxStemLabels)
    label = "aux";

  RecordingCollection host;
  const std::vector<std::string> calls = Describe(record, host);
  // With only the input node switched on, every AddMIDINode call is either that node or an
  // additional one, which gives the count of 1 + kMaxAdditionalMIDINodes.
  int inputNodes = 0;
  int auxStems = 0;
  for (const std::string& call : calls)
  {
    // rfind(prefix, 0) == 0 is a starts-with test, and the bool adds 0 or 1 to the count.
    inputNodes += call.rfind("AddMIDINode", 0) == 0;
    auxStems += call.rfind("AddAuxOutputStem", 0) == 0;
  }
  EXPECT_EQ(inputNodes, 1 + kMaxAdditionalMIDINodes);
  EXPECT_EQ(auxStems, kMaxAuxOutputStems);
  ASSERT_EQ(module.services.reports.size(), 2u);
  EXPECT_EQ(module.services.reports[0].expression, "record.mNumAdditionalInputMIDINodes <= kMaxAdditionalMIDINodes");
  EXPECT_EQ(module.services.reports[1].expression, "record.mNumAuxOutputStems <= kMaxAuxOutputStems");
  EXPECT_EQ(module.services.reports[1].flags, 1);
}

// Each pass sets only one of the two hybrid formats: neither property is written and exactly one
// report names the rule.
TEST(DescribeAaxComponent, AHybridFormatWithoutItsPartnerIsReportedAndNotWritten)
{
  for (const bool inputSet : {true, false})
  {
    StartedModule module;
    AaxSetupRecord record;
    (inputSet ? record.mHybridInputStemFormat : record.mHybridOutputStemFormat) = AAX_eStemFormat_Stereo;
    RecordingCollection host;
    for (const std::string& call : Describe(record, host))
    {
      // The trailing space keeps other property numbers that start with the same digits from
      // matching.
      EXPECT_NE(call.rfind("AddProperty 91 ", 0), 0u) << call;
      EXPECT_NE(call.rfind("AddProperty 90 ", 0), 0u) << call;
    }
    ASSERT_EQ(module.services.reports.size(), 1u);
    EXPECT_EQ(module.services.reports[0].expression, "hybridFormatsBothOrNeither");
  }
}

TEST(DescribeAaxComponent, AFailingStepIsRaisedWithItsResultAndEndsTheComponent)
{
  // Each case names the host call to fail, the result the raised error must carry, and the call
  // the host must have recorded last.
  struct Case
  {
    Failure failure;
    AAX_Result raised;
    std::string lastCall;
  };
  // Rows with no result fail by returning null and are raised as AAX_ERROR_NULL_OBJECT. Rows with
  // a result have that result raised unchanged.
  const Case cases[] = {
    {{"NewComponentDescriptor"}, AAX_ERROR_NULL_OBJECT, "NewComponentDescriptor"},
    {{"AddAudioOut", 1, -7}, -7, "AddAudioOut 1"},
    {{"AddSideChainIn", 1, -8}, -8, "AddSideChainIn 4"},
    {{"NewPropertyMap"}, AAX_ERROR_NULL_OBJECT, "NewPropertyMap"},
    {{"AddProperty 56", 1, -9}, -9, Property(56, 64)},
    {{"AddProcessProc", 1, -10}, -10, "AddProcessProc"},
    {{"AddComponent", 1, -11}, -11, "AddComponent"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.failure.callPrefix);
    AaxSetupRecord record;
    // Sidechain and latency are set so that the AddSideChainIn and AddProperty 56 rows are
    // reached.
    record.mHasSideChainInput = true;
    record.mLatencySamples = 64;
    RecordingCollection host({c.failure});
    AAX_IEffectDescriptor* effect = host.NewDescriptor();
    try
    {
      DescribeAaxComponent(effect, record);
      // This line is reached only if DescribeAaxComponent returns instead of throwing.
      ADD_FAILURE() << "no error raised";
    }
    catch (const AaxResultError& error)
    {
      EXPECT_EQ(error.Result(), c.raised);
    }
    // The failing call is the last one recorded, so nothing after it was attempted.
    EXPECT_EQ(host.calls.back(), c.lastCall);
  }
}
