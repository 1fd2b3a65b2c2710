/*
 * Checks a TestPlug run with no host or editor: what a new instance reports, and the notices that
 * Initialize, SetupProcessing and SetParameterFromHost record in plug.events.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

using namespace testplug;

TEST(IPlugHeadless, NewInstanceHoldsTheConfiguration)
{
  TestPlug plug;
  EXPECT_EQ(plug.NParams(), kNumParams);
  EXPECT_STREQ(plug.GetPluginName(), "TestPlug");
  EXPECT_STREQ(plug.GetProductName(), "TestPlug Product");
  EXPECT_STREQ(plug.GetMfrName(), "TestMaker");
  EXPECT_STREQ(plug.GetBundleID(), "org.example.testplug");
  EXPECT_STREQ(plug.GetChannelIOStr(), kChannelIO);
  EXPECT_EQ(plug.GetUniqueID(), 0x54535431);
  EXPECT_EQ(plug.GetMfrID(), 0x546D6B72);
  EXPECT_EQ(plug.GetPluginVersion(), 0x00010203);
  char version[16];
  plug.GetPluginVersionStr(version, sizeof version);
  // The version 0x00010203 is shown one byte per part, giving v1.2.3.
  EXPECT_STREQ(version, "v1.2.3");
  EXPECT_EQ(plug.GetLatency(), 64);
  EXPECT_EQ(plug.GetSampleRate(), 48000.0);
  EXPECT_EQ(plug.GetEditorWidth(), 815);
  EXPECT_EQ(plug.GetEditorHeight(), 331);
  EXPECT_EQ(plug.GetMinWidth(), 407);
  EXPECT_EQ(plug.GetMaxWidth(), 1630);
  EXPECT_EQ(plug.GetMinHeight(), 165) << "limits are ordered whichever comes first";
  EXPECT_EQ(plug.GetMaxHeight(), 662);
  EXPECT_TRUE(plug.DoesStateChunks());
  EXPECT_TRUE(plug.HasUI());
  EXPECT_FALSE(plug.GetHostResizeEditor());
  EXPECT_EQ(plug.GetPluginType(), 0);
  EXPECT_EQ(plug.GetParam(kNumParams), nullptr);
  EXPECT_EQ(plug.GetParam(-1), nullptr);
  EXPECT_TRUE(plug.events.empty()) << "construction notifies nothing";
}

TEST(IPlugHeadless, InitializeAppliesEveryParameterOnceInOrder)
{
  TestPlug plug;
  plug.Initialize();
  std::vector<Event> expected;
  for (int i = 0; i < kNumParams; ++i)
  {
    // Each parameter's change notice, carrying its default, is followed by its UI notice with
    // source kReset, in index order.
    expected.push_back({"change", i, plug.GetParam(i)->GetDefault(), -1});
    expected.push_back({"ui", i, 0.0, kReset});
  }
  EXPECT_EQ(plug.events, expected);
}

TEST(IPlugHeadless, SetupProcessingStoresRateAndBlockSizeBeforeReset)
{
  TestPlug plug;
  plug.SetupProcessing(96000.0, 256);
  EXPECT_EQ(plug.GetSampleRate(), 96000.0);
  EXPECT_EQ(plug.GetBlockSize(), 256);
  // Only one reset notice is sent, carrying the new rate, and the rate and block size are already
  // stored when it runs.
  EXPECT_EQ(plug.events, (std::vector<Event>{{"reset", -1, 96000.0, -1}}));
}

TEST(IPlugHeadless, HostChangeIsRoundedClampedAndNotified)
{
  TestPlug plug;
  plug.SetParameterFromHost(kMode, 0.52);
  plug.SetParameterFromHost(kTrim, 0.499);
  plug.SetParameterFromHost(kSwitch, 0.2);
  plug.SetParameterFromHost(kGain, 7.0);
  plug.SetParameterFromHost(kNumParams, 0.5);
  for (double nonFinite : {std::nan(""), HUGE_VAL, -HUGE_VAL})
  {
    plug.SetParameterFromHost(kGain, nonFinite);
    plug.SetParameterValue(kGain, nonFinite);
  }
  // Host values are normalised. kMode 0.52 gives 2.6, rounded to 3, and kSwitch 0.2 gives 0. kTrim
  // is continuous, so 0.499 maps to -20 + 0.499 * 40 = -0.04 without rounding. kGain 7.0 clamps to
  // the maximum of 0. The out-of-range index and every non-finite value add nothing.
  const std::vector<Event> expected{
    {"change", kMode, 3.0, -1}, {"change", kTrim, -20.0 + 0.499 * 40.0, -1},
    {"change", kSwitch, 0.0, -1}, {"change", kGain, 0.0, -1}};
  EXPECT_EQ(plug.events, expected);
}
