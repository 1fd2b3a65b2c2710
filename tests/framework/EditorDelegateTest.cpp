/*
 * Checks how TestPlug, through its IEditorDelegate and PlugAPIBase sides, reports parameter
 * changes, resets and editor values. Each notice is recorded in plug.events as kind, index, value
 * and source, with -1 or 0.0 where a notice carries none.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace testplug;

TEST(EditorDelegate, ThreeArgumentChangeForwardsOnlyTheIndex)
{
  TestPlug plug;
  IEditorDelegate& delegate = plug;  // the plug-in's one-argument override hides the three-argument form
  delegate.OnParamChange(kTrim, kHost, 17);
  delegate.OnParamChange(kGain, kUI, -1);
  // The source and the extra argument are dropped; each notice carries only the value the
  // parameter holds, 0 for kTrim and -18 for kGain.
  const std::vector<Event> expected{{"change", kTrim, 0.0, -1}, {"change", kGain, -18.0, -1}};
  EXPECT_EQ(plug.events, expected);
}

TEST(EditorDelegate, ParamResetNotifiesEachIndexThenItsUiInOrder)
{
  TestPlug plug;
  plug.OnParamReset(kReset);
  ASSERT_EQ(plug.events.size(), 2u * kNumParams);
  for (int i = 0; i < kNumParams; ++i)
  {
    EXPECT_EQ(plug.events[2 * i], (Event{"change", i, plug.GetParam(i)->Value(), -1}));
    // Each parameter's change notice comes first, then its UI notice, before the next index
    // starts.
    EXPECT_EQ(plug.events[2 * i + 1], (Event{"ui", i, 0.0, kReset}));
  }
}

TEST(EditorDelegate, DelegateValueWithoutAnEditorTouchesNothing)
{
  TestPlug plug;
  EXPECT_FALSE(plug.HasControlSink());
  plug.SendParameterValueFromDelegate(kUndeclared, 0.4, false);
  EXPECT_TRUE(plug.events.empty());
  EXPECT_EQ(plug.GetParam(kUndeclared)->Value(), 0.0);
}

TEST(EditorDelegate, DelegateValueReachesTheControlSinkNormalised)
{
  TestPlug plug;
  std::vector<std::pair<int, double>> received;
  plug.SetControlSink([&received](int idx, double normalized) { received.emplace_back(idx, normalized); });

  plug.SendParameterValueFromDelegate(kUndeclared, 0.4, false);
  plug.SendParameterValueFromDelegate(kUndeclared, 1.7, false);  // clamped into 0..1
  // A plain value is normalised over the range -96..0, so -48 arrives as 0.5; with the last flag
  // true, 0.25 is passed on unchanged.
  plug.SendParameterValueFromDelegate(kGain, -48.0, false);
  plug.SendParameterValueFromDelegate(kGain, 0.25, true);
  plug.SendParameterValueFromDelegate(99, 0.5, true);            // no such parameter

  const std::vector<std::pair<int, double>> expected{
    {kUndeclared, 0.4}, {kUndeclared, 1.0}, {kGain, 0.5}, {kGain, 0.25}};
  EXPECT_EQ(received, expected);
  const std::vector<Event> uiCalls{{"ui", kUndeclared, 0.0, kDelegate}, {"ui", kUndeclared, 0.0, kDelegate},
                                   {"ui", kGain, 0.0, kDelegate}, {"ui", kGain, 0.0, kDelegate}};
  EXPECT_EQ(plug.events, uiCalls);
  EXPECT_EQ(plug.GetParam(kUndeclared)->Value(), 0.0) << "the parameter itself is not changed";

  plug.SetControlSink(nullptr);
  plug.SendParameterValueFromDelegate(kUndeclared, 0.4, false);
  EXPECT_EQ(received.size(), expected.size());
}

TEST(PlugAPIBase, EditorGestureStoresInformsTheHostThenNotifies)
{
  TestPlug plug;
  // Normalised 0.52 on a stepped 0..5 parameter is 2.6, which rounds to 3. The host is told the
  // rounded normalised 0.6 before the change notice goes out.
  plug.SetParameterValue(kMode, 0.52);  // 2.6 -> 3
  const std::vector<Event> expected{{"host", kMode, 0.6, -1}, {"change", kMode, 3.0, -1}};
  EXPECT_EQ(plug.events, expected);

  plug.events.clear();
  plug.SetParameterValue(kGain, 1.5);  // clamped to the maximum
  EXPECT_EQ(plug.events, (std::vector<Event>{{"host", kGain, 1.0, -1}, {"change", kGain, 0.0, -1}}));

  plug.events.clear();
  // Indices below zero or at kNumParams are ignored without any notice.
  plug.SetParameterValue(-1, 0.5);
  plug.SetParameterValue(kNumParams, 0.5);
  EXPECT_TRUE(plug.events.empty());
}

TEST(PlugAPIBase, HostRequestsAreDeclined)
{
  TestPlug plug;
  EXPECT_FALSE(plug.OnHostRequestingAboutBox());
  EXPECT_FALSE(plug.OnHostRequestingProductHelp());
}
