/*
 * Checks a freshly built Zentrel against its declared identity, channel layouts, latency, editor
 * sizes and parameter table, then how its parameters store, round, clamp and display values. Two
 * helpers reach each parameter through GetParam: one formats a value as text with its label, the
 * other sets a raw value and reads back what is held. The last test goes through
 * SetParameterFromHost on an instance from MakeInitialized and also reads the cooked values.
 */
#include "PluginHarness.h"

#include <gtest/gtest.h>

#include <string>

using namespace plugtest;

namespace
{
// Formats any value, not only the held one, into a 64-byte buffer and returns a string, so tests
// compare display text with ==.
std::string DisplayWithLabel(const Zentrel& plug, int paramIdx, double value)
{
  char text[64];
  plug.GetParam(paramIdx)->GetDisplayWithLabel(value, false, text, sizeof text);
  return text;
}

// Stores a plain value and returns what the parameter holds.
double Stored(Zentrel& plug, int paramIdx, double value)
{
  // Reading Value right after Set shows the rounding and clamping that Set applies, independent of
  // how the value is displayed.
  plug.GetParam(paramIdx)->Set(value);
  return plug.GetParam(paramIdx)->Value();
}
} // namespace

TEST(ZentrelConfiguration, IdentityLayoutsLatencyAndEditorSize)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  // Both the enum count and the literal 10 are pinned: the nine rows of DeclaredTable plus the
  // meter.
  EXPECT_EQ(plug->NParams(), kNumParams);
  EXPECT_EQ(plug->NParams(), 10);
  EXPECT_EQ(plug->NPresets(), 1);
  // Eight configurations, matching NIOConfigs below; the number before a dot is main inputs, after
  // the dot sidechain inputs, and after the dash outputs.
  EXPECT_STREQ(plug->GetChannelIOStr(), "1-1 1.1-1 1.2-1 1.2-2 2.1-1 2.1-2 2-2 2.2-2");
  EXPECT_STREQ(plug->GetPluginName(), "Zentrel");
  EXPECT_STREQ(plug->GetProductName(), "Zentrel");
  EXPECT_STREQ(plug->GetMfrName(), "Ferrowyn");
  EXPECT_EQ(plug->GetPluginVersion(), 0x00010000);
  char version[16];
  plug->GetPluginVersionStr(version, sizeof version);
  EXPECT_STREQ(version, "v1.0.0");
  EXPECT_EQ(plug->GetUniqueID(), 0x5A544C31);
  EXPECT_EQ(plug->GetMfrID(), 0x4677796E);
  EXPECT_EQ(plug->GetLatency(), 64);
  EXPECT_FALSE(plug->DoesMIDIIn());
  EXPECT_FALSE(plug->DoesMIDIOut());
  EXPECT_FALSE(plug->DoesMPE());
  EXPECT_TRUE(plug->DoesStateChunks());
  EXPECT_EQ(plug->GetPluginType(), 0);
  EXPECT_TRUE(plug->HasUI());
  EXPECT_EQ(plug->GetEditorWidth(), 815);
  EXPECT_EQ(plug->GetEditorHeight(), 331);
  // The resize limits run from half to twice the default size, halves truncated: 815 / 2 = 407.5
  // gives 407 and 331 / 2 = 165.5 gives 165, while 1630 and 662 are exact doubles.
  EXPECT_EQ(plug->GetMinWidth(), 407);
  EXPECT_EQ(plug->GetMaxWidth(), 1630);
  EXPECT_EQ(plug->GetMinHeight(), 165);
  EXPECT_EQ(plug->GetMaxHeight(), 662);
  EXPECT_FALSE(plug->GetHostResizeEditor());
  EXPECT_STRNE(plug->GetBundleID(), "") << "the headless build carries the VST3 bundle identifier";
}

TEST(ZentrelConfiguration, ProcessorOffersFourInputsAndTwoOutputs)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  // The widest configuration takes two main plus two sidechain inputs into two outputs, hence 4
  // and 2.
  EXPECT_EQ(plug->NIOConfigs(), 8);
  EXPECT_EQ(plug->MaxNChannels(ERoute::kInput), 4);
  EXPECT_EQ(plug->MaxNChannels(ERoute::kOutput), 2);
}

TEST(ZentrelParameters, DeclaredTable)
{
  // One expected declaration per parameter except the meter, which has its own test; defaultShown
  // is the display text of the default value.
  struct Row
  {
    int idx;
    const char* name;
    IParam::EParamType type;
    double defaultValue, min, max, step;
    const char* label;
    bool stepped;
    const char* defaultShown;
  };
  // Decimals shown follow the step: step 1 shows none (-18 dB, 100 %), step 0.1 shows one (0.0,
  // 5.0 dB). Time Constant shows its text instead of a number, and the integer switches show a
  // bare value with no label.
  const Row rows[] = {
    {kInputGain, "Input Gain", IParam::kTypeDouble, -18, -96, 0, 1, "dB", false, "-18 dB"},
    {kThreshold, "Threshold", IParam::kTypeDouble, 0, 0, 10, 0.1, "", false, "0.0"},
    {kOutput, "Output", IParam::kTypeDouble, 0, -20, 20, 0.1, "dB", false, "0.0 dB"},
    {kSidechainFilter, "Sidechain Filter", IParam::kTypeDouble, 0, 0, 1000, 1, "Hz", false, "0 Hz"},
    {kDCThreshold, "DC Threshold", IParam::kTypeDouble, 5, 0, 10, 0.1, "", false, "5.0"},
    {kMix, "Mix", IParam::kTypeDouble, 100, 0, 100, 1, "%", false, "100 %"},
    {kTimeConstant, "Time Constant", IParam::kTypeInt, 0, 0, 5, 1, "", true, "0.2ms - 0.3sec"},
    {kBypass, "Bypass", IParam::kTypeInt, 1, 0, 1, 1, "", true, "1"},
    {kExternalSidechain, "External Sidechain", IParam::kTypeInt, 0, 0, 1, 1, "", true, "0"},
  };
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const IParam& param = *plug->GetParam(row.idx);
    EXPECT_STREQ(param.GetName(), row.name);
    EXPECT_EQ(param.Type(), row.type);
    EXPECT_EQ(param.GetDefault(), row.defaultValue);
    EXPECT_EQ(param.Value(), row.defaultValue);
    EXPECT_EQ(param.GetMin(), row.min);
    EXPECT_EQ(param.GetMax(), row.max);
    EXPECT_EQ(param.GetStep(), row.step);
    EXPECT_STREQ(param.GetLabel(), row.label);
    EXPECT_EQ(param.GetStepped(), row.stepped);
    EXPECT_STREQ(param.GetGroup(), "");
    EXPECT_EQ(param.GetFlags(), 0);
    EXPECT_TRUE(param.GetCanAutomate());
    EXPECT_EQ(param.Shape(), IParam::ShapeLinear);
    EXPECT_EQ(param.Unit(), IParam::kUnitCustom);
    EXPECT_EQ(DisplayWithLabel(*plug, row.idx, param.Value()), row.defaultShown);
  }
}

TEST(ZentrelParameters, MeterIsAReadOnlyContinuousValueFromZeroToOne)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  const IParam& meter = *plug->GetParam(kMeter);
  EXPECT_STREQ(meter.GetName(), "Meter");
  EXPECT_STREQ(meter.GetLabel(), "");
  EXPECT_STREQ(meter.GetGroup(), "");
  EXPECT_TRUE(meter.IsMeter());
  EXPECT_FALSE(meter.GetCanAutomate());
  EXPECT_EQ(meter.GetMin(), 0.0);
  EXPECT_EQ(meter.GetMax(), 1.0);
  EXPECT_FALSE(meter.GetStepped()) << "the meter needs values between 0 and 1";
  EXPECT_EQ(meter.Shape(), IParam::ShapeLinear);
  EXPECT_EQ(meter.GetDefault(), 0.0);
  EXPECT_EQ(meter.Value(), 0.0);
  EXPECT_EQ(meter.NDisplayTexts(), 0);
  // With a linear 0 to 1 range, normalising is (0.37 - 0) / (1 - 0), so the value comes back
  // unchanged.
  EXPECT_EQ(meter.ToNormalized(0.37), 0.37);
}

TEST(ZentrelParameters, TimeConstantShowsItsTextWithoutLabel)
{
  const char* texts[] = {"0.2ms - 0.3sec", "0.2ms - 0.8sec", "0.4ms - 2sec",
                         "0.8ms - 5sec",   "0.2ms - Auto",   "0.4ms - Auto"};
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  EXPECT_EQ(plug->GetParam(kTimeConstant)->NDisplayTexts(), 6);
  for (int value = 0; value < 6; ++value)
    EXPECT_EQ(DisplayWithLabel(*plug, kTimeConstant, value), texts[value]) << value;
}

TEST(ZentrelParameters, DoubleValuesAreHeldUnsteppedAndShownByStepDecimals)
{
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  // The step shapes only the text: -17.6 stays -17.6 inside the parameter but shows with zero
  // decimals as -18 dB.
  EXPECT_EQ(Stored(*plug, kInputGain, -17.6), -17.6);
  EXPECT_EQ(DisplayWithLabel(*plug, kInputGain, -17.6), "-18 dB");
  EXPECT_EQ(Stored(*plug, kOutput, -0.04), -0.04);
  // At one decimal -0.04 would print as -0.0; the shown text drops the minus sign.
  EXPECT_EQ(DisplayWithLabel(*plug, kOutput, -0.04), "0.0 dB") << "no negative zero";
  EXPECT_EQ(Stored(*plug, kMix, 33.3), 33.3);
  EXPECT_EQ(DisplayWithLabel(*plug, kMix, 33.3), "33 %");
  EXPECT_EQ(DisplayWithLabel(*plug, kSidechainFilter, 440.0), "440 Hz");
  EXPECT_EQ(DisplayWithLabel(*plug, kThreshold, 7.25), "7.2");
}

TEST(ZentrelParameters, StoredValuesAreRoundedForIntegersAndClampedToTheRange)
{
  struct Case
  {
    int idx;
    double value;
    double stored;
  };
  // Integer parameters round to the nearest whole number and clamp: 2.6 gives 3, 2.4 gives 2, 9
  // gives the maximum 5, and on the 0 to 1 switches 0.5 gives 1 while 0.49 gives 0. Double
  // parameters and the meter only clamp, so 4 becomes 1 and 0.37 stays.
  const Case cases[] = {
    {kTimeConstant, 2.6, 3},   {kTimeConstant, 2.4, 2},   {kTimeConstant, 9, 5},
    {kTimeConstant, -1, 0},    {kBypass, 0.4, 0},         {kBypass, 0.6, 1},
    {kBypass, 7, 1},           {kBypass, -3, 0},          {kExternalSidechain, 0.5, 1},
    {kExternalSidechain, 0.49, 0}, {kExternalSidechain, 2, 1}, {kInputGain, -120, -96},
    {kInputGain, 3, 0},        {kOutput, 25, 20},         {kMix, 150, 100},
    {kMeter, 0.37, 0.37},      {kMeter, 4, 1},
  };
  auto plug = std::make_unique<Zentrel>(InstanceInfo{});
  for (const Case& c : cases)
    EXPECT_EQ(Stored(*plug, c.idx, c.value), c.stored) << "index " << c.idx << " value " << c.value;
}

TEST(ZentrelParameters, HostNormalisedValuesMapOntoTheRange)
{
  auto plug = MakeInitialized();
  // Host values are normalised: 0.52 over Time Constant's 0 to 5 is 2.6, rounded to 3, and the
  // cooked member follows. Bypass 0.3 over 0 to 1 rounds to 0, and 1.0 maps Output to its maximum,
  // 20.
  plug->SetParameterFromHost(kTimeConstant, 0.52);
  EXPECT_EQ(plug->GetParam(kTimeConstant)->Value(), 3.0);
  EXPECT_EQ(plug->GetCookedValues().timeConstant, 3);
  plug->SetParameterFromHost(kBypass, 0.3);
  EXPECT_EQ(plug->GetParam(kBypass)->Value(), 0.0);
  EXPECT_EQ(plug->GetCookedValues().bypass, 0);
  plug->SetParameterFromHost(kOutput, 1.0);
  EXPECT_EQ(plug->GetParam(kOutput)->Value(), 20.0);
}
