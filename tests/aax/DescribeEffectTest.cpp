/*
 * Tests the registration path: AAXRegisterPlugin, DescribeAaxEffect, and the helpers
 * FillAaxSetupRecord and GetAPIBusTypeForChannelIOConfig. The description adds names, a category,
 * and one component for each layout parsed from a channel-I/O string. It then adds two procedure
 * pointers and the effect, and ends with the manufacturer name and package version. Failure rows
 * given to RecordingCollection make chosen host calls fail. Those tests show which results are
 * ignored, which are ORed together and reported at check sites, and which end the registration.
 */
#include "AaxRegistration.h"
#include "AaxResultError.h"
#include "IPlugAAX_Describe.h"
#include "RecordingHost.h"
#include "Zentrel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace aaxtest;

namespace
{
constexpr int32_t kMono = AAX_eStemFormat_Mono;
constexpr int32_t kStereo = AAX_eStemFormat_Stereo;
// These two codes are expected as properties 11 and 12 of every component; kZTL1 is also the
// plug-in's chunk ID.
constexpr int32_t kFwyn = 0x4677796E;
constexpr int32_t kZTL1 = 0x5A544C31;
// The type IDs handed to SettingsWith; the nth described layout takes the nth entry of each array.
const uint32_t kThreeNativeIDs[] = {0x4E415431, 0x4E415432, 0x4E415433};
const uint32_t kThreeAudioSuiteIDs[] = {0x41535531, 0x41535532, 0x41535533};

// The full expected call run for one layout of the default configuration: a transport node, a
// sidechain input and a latency of 64. The same stem format is used on both sides. Layouts differ
// only in that format and in their two type IDs.
std::vector<std::string> ComponentCalls(int32_t stemFormat, int32_t nativeID, int32_t audioSuiteID)
{
  return {"NewComponentDescriptor",
          "AddAudioIn 0",
          "AddAudioOut 1",
          "AddAudioBufferLength 2",
          "AddPrivateData 3 8",
          MidiNode(kAaxFieldTransportNode, 3, "Transport", 0xFFFF),
          "AddSideChainIn 4",
          "NewPropertyMap",
          Property(116, 1),
          Property(56, 64),
          Property(51, stemFormat),
          Property(52, stemFormat),
          Property(60, 1),
          Property(300, 1),
          Property(306, 1),
          Property(11, kFwyn),
          Property(12, kZTL1),
          Property(13, nativeID),
          Property(14, audioSuiteID),
          "AddProcessProc",
          "AddComponent"};
}

// Keeps the recorded order; the break stops a call that matches two prefixes from being selected
// twice.
std::vector<std::string> CallsStartingWith(const RecordingCollection& host, const std::vector<std::string>& prefixes)
{
  std::vector<std::string> selected;
  for (const std::string& call : host.calls)
  {
    for (const std::string& prefix : prefixes)
    {
      if (call.rfind(prefix, 0) == 0)
      {
        selected.push_back(call);
        break;
      }
    }
  }
  return selected;
}

bool Called(const RecordingCollection& host, const std::string& prefix)
{
  return !CallsStartingWith(host, {prefix}).empty();
}

// Only the name list and the channel-I/O string vary between tests; the type ID arrays stay fixed.
AaxEffectSettings SettingsWith(const char* nameList, const char* channelIOStr)
{
  return {nameList, channelIOStr, kThreeNativeIDs, kThreeAudioSuiteIDs};
}
} // namespace

// The default settings describe two layouts, mono then stereo, each with its own native and
// AudioSuite ID. A clean registration leaves no reports and no traces.
TEST(DescribeAaxEffect, PluginConfigurationCallByCall)
{
  StartedModule module;
  RecordingCollection host;
  EXPECT_EQ(AAXRegisterPlugin(&host), AAX_SUCCESS);

  std::vector<std::string> expected = {"NewDescriptor", "AddName Zentrel", "AddPackageName Zentrel", "AddCategory 2"};
  for (const auto& layout : {ComponentCalls(kMono, 0x49454631, 0x49454131),
                             ComponentCalls(kStereo, 0x49454632, 0x49454132)})
    expected.insert(expected.end(), layout.begin(), layout.end());
  expected.insert(expected.end(), {"AddProcPtr 0", "AddProcPtr 1", "AddEffect com.ferrowyn.aax.Zentrel",
                                   "SetManufacturerName Ferrowyn", "SetPackageVersion 0x00010000"});
  EXPECT_EQ(host.calls, expected);
  EXPECT_TRUE(module.services.reports.empty());
  EXPECT_TRUE(module.services.traces.empty());
}

// Each procedure builds a new object that the test then owns. The parameters object must be the
// plug-in class, and its first chunk ID must be the product code.
TEST(DescribeAaxEffect, ProceduresCreateThePluginAndItsEditor)
{
  RecordingCollection host;
  ASSERT_EQ(DescribeAaxEffect(&host), AAX_SUCCESS);
  ASSERT_EQ(host.procedures.size(), 2u);

  std::unique_ptr<AAX_IEffectParameters> parameters(
    static_cast<AAX_IEffectParameters*>(host.procedures.at(kAaxEffectParametersProcID)()));
  ASSERT_NE(dynamic_cast<Zentrel*>(parameters.get()), nullptr);
  AAX_CTypeID chunkID = 0;
  EXPECT_EQ(parameters->GetChunkIDFromIndex(0, &chunkID), AAX_SUCCESS);
  EXPECT_EQ(chunkID, static_cast<AAX_CTypeID>(kZTL1));

  std::unique_ptr<AAX_IEffectGUI> gui(static_cast<AAX_IEffectGUI*>(host.procedures.at(kAaxEffectGUIProcID)()));
  EXPECT_NE(gui, nullptr);
}

// Each name before the first empty entry gives an AddName and AddPackageName pair. A trailing
// newline or a blank line ends the walk, so "Hidden" is never added. An empty list adds nothing
// and still succeeds.
TEST(DescribeAaxEffect, NameListIsWalkedUpToItsFirstEmptyName)
{
  struct Case
  {
    const char* nameList;
    std::vector<std::string> names;
  };
  const Case cases[] = {
    {"Zentrel", {"Zentrel"}},
    {"Zentrel\nZentrel Mono", {"Zentrel", "Zentrel Mono"}},
    {"Zentrel\n", {"Zentrel"}},
    {"Zentrel\n\nHidden", {"Zentrel"}},
    {"", {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.nameList);
    RecordingCollection host;
    EXPECT_EQ(DescribeAaxEffect(&host, SettingsWith(c.nameList, "1-1")), AAX_SUCCESS);
    std::vector<std::string> expected;
    for (const std::string& name : c.names)
      expected.insert(expected.end(), {"AddName " + name, "AddPackageName " + name});
    EXPECT_EQ(CallsStartingWith(host, {"AddName", "AddPackageName"}), expected);
  }
}

// With no sidechain in any layout, each layout keeps its position: its formats come from its
// channel counts and its IDs from the same index. Neither AddSideChainIn nor property 116 appears.
TEST(DescribeAaxEffect, WithoutSidechainLayoutsEveryLayoutIsDescribedInOrderWithoutSidechain)
{
  RecordingCollection host;
  EXPECT_EQ(DescribeAaxEffect(&host, SettingsWith("Zentrel", "1-1 2-2 1-2")), AAX_SUCCESS);
  const std::vector<std::string> expected = {
    Property(51, kMono),   Property(52, kMono),   Property(13, 0x4E415431), Property(14, 0x41535531),
    Property(51, kStereo), Property(52, kStereo), Property(13, 0x4E415432), Property(14, 0x41535532),
    Property(51, kMono),   Property(52, kStereo), Property(13, 0x4E415433), Property(14, 0x41535533)};
  EXPECT_EQ(CallsStartingWith(host, {"AddProperty 51 ", "AddProperty 52 ", "AddProperty 13 ", "AddProperty 14 "}),
            expected);
  EXPECT_FALSE(Called(host, "AddSideChainIn"));
  EXPECT_FALSE(Called(host, "AddProperty 116 "));
  EXPECT_TRUE(Called(host, "AddEffect"));
}

// Only two of the four layouts are described, each with a sidechain input. They take the first and
// second type IDs, not the IDs at their positions in the string.
TEST(DescribeAaxEffect, SidechainRuleDescribesOnlySingleInputLayoutsCountingTypeIDsByDescribedLayout)
{
  RecordingCollection host;
  EXPECT_EQ(DescribeAaxEffect(&host, SettingsWith("Zentrel", "2.1-2 1-1 1.1-1 2-2")), AAX_SUCCESS);
  EXPECT_EQ(CallsStartingWith(host, {"AddProperty 13 "}),
            (std::vector<std::string>{Property(13, 0x4E415431), Property(13, 0x4E415432)}));
  EXPECT_EQ(CallsStartingWith(host, {"AddSideChainIn"}).size(), 2u);
}

// Output buses after the first become aux stems. Bus 2 (one channel) is mono and bus 3 (six
// channels) takes the six-channel entry of the stem table. Each is labelled "Output n" with its
// bus number.
TEST(DescribeAaxEffect, ThreeOutputBusesGiveTwoNamedAuxStems)
{
  RecordingCollection host;
  EXPECT_EQ(DescribeAaxEffect(&host, SettingsWith("Zentrel", "2-2.1.6")), AAX_SUCCESS);
  EXPECT_EQ(CallsStartingWith(host, {"AddAuxOutputStem"}),
            (std::vector<std::string>{AuxStem(AAX_eStemFormat_Mono, "Output 2"), AuxStem(0x00060006, "Output 3")}));
}

// The labels object gives the label strings their storage. Aux slots beyond the stem count keep a
// null label and the mono default.
TEST(FillAaxSetupRecord, ThreeOutputBuses)
{
  const IOConfig config{{2}, {2, 1, 6}};
  AaxSetupRecord record;
  AaxStemLabels labels;
  FillAaxSetupRecord(4, config, 0x11111111, 0x22222222, record, labels);
  EXPECT_EQ(record.mMainInputStemFormat, AAX_eStemFormat_Stereo);
  EXPECT_EQ(record.mMainOutputStemFormat, AAX_eStemFormat_Stereo);
  EXPECT_EQ(record.mNumAuxOutputStems, 2);
  EXPECT_EQ(record.mAuxStemFormats[0], AAX_eStemFormat_Mono);
  EXPECT_EQ(record.mAuxStemFormats[1], 0x00060006);
  EXPECT_STREQ(record.mAuxStemLabels[0], "Output 2");
  EXPECT_STREQ(record.mAuxStemLabels[1], "Output 3");
  EXPECT_EQ(record.mAuxStemLabels[2], nullptr);
  EXPECT_EQ(record.mAuxStemFormats[2], AAX_eStemFormat_Mono);
}

// With kMaxAuxOutputStems + 2 output buses there are kMaxAuxOutputStems + 1 aux stems. The count
// is stored as it is, over the limit, and the last slot of the arrays still receives its label.
TEST(FillAaxSetupRecord, OutputBusesBeyondTheStemLimitFillOnlyTheRecordsArrays)
{
  const IOConfig config{{1}, std::vector<int>(kMaxAuxOutputStems + 2, 1)};
  AaxSetupRecord record;
  AaxStemLabels labels;
  FillAaxSetupRecord(0, config, 0x11111111, 0x22222222, record, labels);
  EXPECT_EQ(record.mNumAuxOutputStems, kMaxAuxOutputStems + 1) << "left for the component description to report";
  EXPECT_STREQ(record.mAuxStemLabels.back(), "Output 33");
}

// The MIDI labels and masks are filled even though both MIDI nodes stay off.
TEST(FillAaxSetupRecord, PluginLayoutSetsIdentityLatencyTransportAndUnusedMidiNames)
{
  const IOConfig config{{1}, {1}};
  AaxSetupRecord record;
  AaxStemLabels labels;
  FillAaxSetupRecord(0, config, 0x49454631, 0x49454131, record, labels);
  EXPECT_EQ(record.mManufacturerCode, 0x4677796Eu);
  EXPECT_EQ(record.mProductCode, 0x5A544C31u);
  EXPECT_EQ(record.mNativeTypeID, 0x49454631u);
  EXPECT_EQ(record.mAudioSuiteTypeID, 0x49454131u);
  EXPECT_EQ(record.mNumAuxOutputStems, 0);
  EXPECT_TRUE(record.mBypassable);
  EXPECT_TRUE(record.mHasTransportNode);
  EXPECT_EQ(record.mLatencySamples, 64);
  EXPECT_FALSE(record.mHasInputMIDINode);
  EXPECT_FALSE(record.mHasOutputMIDINode);
  EXPECT_STREQ(record.mInputMIDINodeLabel, "Zentrel Midi");
  EXPECT_STREQ(record.mOutputMIDINodeLabel, "Zentrel Midi");
  EXPECT_EQ(record.mInputMIDIMask, 1u);
  EXPECT_EQ(record.mOutputMIDIMask, 1u);
  EXPECT_FALSE(record.mHasSideChainInput) << "the description sets the sidechain flag";
  EXPECT_FALSE(record.mHasGlobalMIDINode);
  EXPECT_EQ(record.mHybridInputStemFormat, AAX_eStemFormat_None);
  EXPECT_TRUE(record.mProperty304);
}

// Counts with no entry in the table, negative counts included, all give the same value. Its low 32
// bits are 0xFF9C0000 and, read as a signed 64-bit value, it is -6553600, so the value is
// sign-extended.
TEST(GetAPIBusTypeForChannelIOConfig, ChannelCountsMapThroughTheStemTable)
{
  struct Case
  {
    int channels;
    uint32_t format;
  };
  const uint32_t none = 0xFF9C0000u;
  const Case cases[] = {{0, none},          {1, 0x00000001},  {2, 0x00010002},  {3, 0x00020003},
                        {4, 0x000E0004},    {5, 0x00050005},  {6, 0x00060006},  {7, 0x000B0007},
                        {8, 0x000C0008},    {9, 0x00120009},  {10, 0x000D000A}, {11, none},
                        {12, none},         {13, none},       {14, none},       {15, none},
                        {16, 0x00130010},   {17, none},       {64, none},       {-1, none},
                        {-6553600, none}};
  for (const Case& c : cases)
  {
    // A bus's count is stored as given; the parser never makes negative ones.
    const IOConfig config{{c.channels}, {c.channels}};
    const uint64_t busType = GetAPIBusTypeForChannelIOConfig(0, ERoute::kOutput, 0, config);
    EXPECT_EQ(static_cast<uint32_t>(busType), c.format) << c.channels;
    if (c.format == none)
    {
      EXPECT_EQ(static_cast<int64_t>(busType), -6553600) << c.channels;
    }
  }
  // The route picks the bus list: input reads the 1-channel bus and output the 2-channel bus.
  const IOConfig config{{1}, {2}};
  EXPECT_EQ(GetAPIBusTypeForChannelIOConfig(0, ERoute::kInput, 0, config), 1u);
  EXPECT_EQ(GetAPIBusTypeForChannelIOConfig(0, ERoute::kOutput, 0, config), 0x00010002u);
}

// Rows of the failure table, through the module's registration entry.
namespace
{
// module is declared before host, so it is built before the constructor runs the registration and
// captures every report and trace it makes.
struct Registration
{
  explicit Registration(std::vector<Failure> failures) : host(std::move(failures))
  {
    result = AAXRegisterPlugin(&host);
  }
  StartedModule module;
  RecordingCollection host;
  AAX_Result result;
};

// The manufacturer name and package version are set last, even after failures earlier in the
// registration.
void ExpectFinalCallsMade(const RecordingCollection& host)
{
  ASSERT_GE(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[host.calls.size() - 2], "SetManufacturerName Ferrowyn");
  EXPECT_EQ(host.calls.back(), "SetPackageVersion 0x00010000");
}

// Every report must come from a check site in IPlugAAX_Describe.cpp, with the expression err ==
// AAX_SUCCESS and flags 1.
void ExpectCheckReports(const RecordingHostServices& services, size_t count)
{
  ASSERT_EQ(services.reports.size(), count);
  for (const AssertReport& report : services.reports)
  {
    EXPECT_NE(report.file.find("IPlugAAX_Describe.cpp"), std::string::npos) << report.file;
    EXPECT_EQ(report.expression, "err == AAX_SUCCESS");
    EXPECT_EQ(report.flags, 1);
  }
}
} // namespace

// A null descriptor ends the registration before anything else is called; the entry traces the
// failure once.
TEST(DescribeAaxEffectFailures, NoDescriptorEndsAtOnceWithNullObject)
{
  Registration registration({{"NewDescriptor"}});
  EXPECT_EQ(registration.result, AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(registration.host.calls, std::vector<std::string>{"NewDescriptor"});
  EXPECT_TRUE(registration.module.services.reports.empty());
  EXPECT_EQ(registration.module.services.traces.size(), 1u) << "the entry traces a failed registration";
}

// The results 0x10 and 0x20 are ORed into 0x30, which keeps AddEffect out but does not stop the
// layouts. Each of the two layouts reports at the same check site, and the final check reports a
// third time.
TEST(DescribeAaxEffectFailures, FailedNameAndCategoryAreOredAndReportedAtEveryCheck)
{
  Registration registration({{"AddName", 1, 0x10}, {"AddCategory", 1, 0x20}});
  EXPECT_EQ(registration.result, 0x30);
  EXPECT_FALSE(Called(registration.host, "AddEffect"));
  EXPECT_EQ(CallsStartingWith(registration.host, {"AddComponent"}).size(), 2u) << "layouts are still described";
  ExpectFinalCallsMade(registration.host);
  ExpectCheckReports(registration.module.services, 3);
  const auto& reports = registration.module.services.reports;
  EXPECT_EQ(reports[0].line, reports[1].line) << "one check site for the layouts";
  EXPECT_NE(reports[1].line, reports[2].line) << "the final check";
}

// Failures of these three calls change neither the result nor the path: the effect is still added.
TEST(DescribeAaxEffectFailures, PackageNameManufacturerNameAndVersionResultsAreNotTaken)
{
  Registration registration(
    {{"AddPackageName", 1, -3}, {"SetManufacturerName", 1, -4}, {"SetPackageVersion", 1, -5}});
  EXPECT_EQ(registration.result, AAX_SUCCESS);
  EXPECT_TRUE(Called(registration.host, "AddEffect"));
  EXPECT_TRUE(registration.module.services.reports.empty());
}

// A component failure ends the whole registration. No procedures and no final calls follow,
// nothing is reported, and only the entry's single trace is left.
TEST(DescribeAaxEffectFailures, AFailedComponentStepStopsTheDescriptionWithItsResult)
{
  struct Case
  {
    Failure failure;
    AAX_Result result;
    std::string lastCall;
  };
  // The 116 row fails the second matching call, so the first layout completes before the failure.
  const Case cases[] = {
    {{"AddProperty 116 ", 2, -21}, -21, Property(116, 1)},
    {{"NewComponentDescriptor", 1}, AAX_ERROR_NULL_OBJECT, "NewComponentDescriptor"},
    {{"AddComponent", 1, -22}, -22, "AddComponent"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.failure.callPrefix);
    Registration registration({c.failure});
    EXPECT_EQ(registration.result, c.result);
    EXPECT_EQ(registration.host.calls.back(), c.lastCall);
    EXPECT_FALSE(Called(registration.host, "AddProcPtr"));
    EXPECT_FALSE(Called(registration.host, "SetManufacturerName"));
    EXPECT_TRUE(registration.module.services.reports.empty());
    EXPECT_EQ(registration.module.services.traces.size(), 1u);
  }
}

// DescribeAaxEffect lets the AaxResultError from a component step propagate, carrying the step's
// result.
TEST(DescribeAaxEffectFailures, DescriptionItselfRaisesAComponentFailure)
{
  RecordingCollection host({{"AddProcessProc", 1, -23}});
  try
  {
    DescribeAaxEffect(&host);
    ADD_FAILURE() << "no error raised";
  }
  catch (const AaxResultError& error)
  {
    EXPECT_EQ(error.Result(), -23);
  }
}

// Both AddProcPtr calls are still made after the second one fails. Only the final check reports,
// and the effect is not added.
TEST(DescribeAaxEffectFailures, FailedProcedureIsReportedOnceAndKeepsTheEffectOut)
{
  Registration registration({{"AddProcPtr", 2, 0x40}});
  EXPECT_EQ(registration.result, 0x40);
  EXPECT_EQ(CallsStartingWith(registration.host, {"AddProcPtr"}).size(), 2u);
  EXPECT_FALSE(Called(registration.host, "AddEffect"));
  ExpectFinalCallsMade(registration.host);
  ExpectCheckReports(registration.module.services, 1);
}

TEST(DescribeAaxEffectFailures, FailedAddEffectBecomesTheResult)
{
  Registration registration({{"AddEffect", 1, -24}});
  EXPECT_EQ(registration.result, -24);
  ExpectFinalCallsMade(registration.host);
  ExpectCheckReports(registration.module.services, 1);
}

// A run with a sidechain layout reports from a layout check site different from the plain run's,
// while both reach the same final check. The first run describes one layout, so each run reports
// twice.
TEST(DescribeAaxEffectFailures, LayoutCheckWithoutTheSidechainRuleHasItsOwnSite)
{
  StartedModule module;
  RecordingCollection sidechainHost({{"AddName", 1, 0x10}});
  DescribeAaxEffect(&sidechainHost, SettingsWith("Zentrel", "1-1 1.1-1"));
  RecordingCollection plainHost({{"AddName", 1, 0x10}});
  DescribeAaxEffect(&plainHost, SettingsWith("Zentrel", "1-1"));
  ExpectCheckReports(module.services, 4);
  const auto& reports = module.services.reports;
  EXPECT_EQ(reports[1].line, reports[3].line) << "the final check is shared";
  EXPECT_NE(reports[0].line, reports[2].line);
  EXPECT_NE(reports[2].line, reports[3].line);
}
