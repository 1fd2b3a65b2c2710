/*
 * Checks IPlugProcessor::ParseChannelIOStr, which turns a channel I/O string into IOConfig layouts
 * and reports the largest totals among them. It also checks the plug-in queries built on those
 * layouts. Going by the cases, layouts are separated by whitespace, and each joins an input and an
 * output bus list with '-'. Buses within a list are joined by '.', a zero-channel bus is dropped,
 * and a token that fails to parse is skipped whole. The returned count equals the number of
 * layouts kept.
 */
#include "IPlugProcessor.h"
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testplug;

namespace
{
struct Parsed
{
  std::vector<IOConfig> configs;
  int count = 0;
  // These start at -1 so a test can tell whether the parser wrote them.
  int inChans = -1;
  int outChans = -1;
  int inBuses = -1;
  int outBuses = -1;
};

Parsed Parse(const char* text)
{
  Parsed p;
  p.count = IPlugProcessor::ParseChannelIOStr(text, p.configs, p.inChans, p.outChans, p.inBuses, p.outBuses);
  return p;
}

using Buses = std::vector<int>;
} // namespace

TEST(ParseChannelIOStr, PluginLayoutsInStringOrder)
{
  const Parsed p = Parse(kChannelIO);
  ASSERT_EQ(p.count, 8);
  ASSERT_EQ(p.configs.size(), 8u);
  const std::vector<std::pair<Buses, Buses>> expected{
    {{1}, {1}}, {{1, 1}, {1}}, {{1, 2}, {1}}, {{1, 2}, {2}},
    {{2, 1}, {1}}, {{2, 1}, {2}}, {{2}, {2}}, {{2, 2}, {2}},
  };
  for (size_t i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(p.configs[i].inputBuses, expected[i].first) << "layout " << i;
    EXPECT_EQ(p.configs[i].outputBuses, expected[i].second) << "layout " << i;
  }
  // Each total is the largest over all layouts, not a sum: layout 7 (two buses of 2) gives 4 input
  // channels and 2 input buses.
  EXPECT_EQ(p.inChans, 4);
  EXPECT_EQ(p.outChans, 2);
  EXPECT_EQ(p.inBuses, 2);
  EXPECT_EQ(p.outBuses, 1);
  EXPECT_EQ(p.configs[7].NChansOnBus(ERoute::kInput, 1), 2);
  // A bus index past the layout's buses reports zero channels.
  EXPECT_EQ(p.configs[7].NChansOnBus(ERoute::kInput, 2), 0);
  EXPECT_EQ(p.configs[7].GetTotalNChannels(ERoute::kInput), 4);
}

TEST(ParseChannelIOStr, OddStrings)
{
  struct Case
  {
    const char* text;
    std::vector<std::pair<Buses, Buses>> layouts;
    int inChans, outChans, inBuses, outBuses;
  };
  // Both "0-2" and "-2" give no input bus, and "0.2-1" keeps only the two-channel bus. In "2 2-2"
  // the lone "2" has no '-' and is skipped. A number too large for int fails its own token, while
  // the following "1-1" still parses.
  const Case cases[] = {
    {"", {}, 0, 0, 0, 0},
    {"   ", {}, 0, 0, 0, 0},
    {"  2-2\t\n1-1 ", {{{2}, {2}}, {{1}, {1}}}, 2, 2, 1, 1},
    {"0-2", {{{}, {2}}}, 0, 2, 0, 1},
    {"-2", {{{}, {2}}}, 0, 2, 0, 1},
    {"2-", {{{2}, {}}}, 2, 0, 1, 0},
    {"1.0-1", {{{1}, {1}}}, 1, 1, 1, 1},
    {"0.2-1", {{{2}, {1}}}, 2, 1, 1, 1},
    {"2.2-2.2.2", {{{2, 2}, {2, 2, 2}}}, 4, 6, 2, 3},
    {"10-12", {{{10}, {12}}}, 10, 12, 1, 1},
    {"2 2-2", {{{2}, {2}}}, 2, 2, 1, 1},
    {"1-1-1 a-b 1..1-1 .1-1 1.-1 *-* 1x-1", {}, 0, 0, 0, 0},
    {"99999999999-1 2147483647.1-1 1-1", {{{1}, {1}}}, 1, 1, 1, 1},
  };
  for (const Case& c : cases)
  {
    const Parsed p = Parse(c.text);
    ASSERT_EQ(p.count, static_cast<int>(c.layouts.size())) << '"' << c.text << '"';
    for (size_t i = 0; i < c.layouts.size(); ++i)
    {
      EXPECT_EQ(p.configs[i].inputBuses, c.layouts[i].first) << '"' << c.text << '"';
      EXPECT_EQ(p.configs[i].outputBuses, c.layouts[i].second) << '"' << c.text << '"';
    }
    EXPECT_EQ(p.inChans, c.inChans) << '"' << c.text << '"';
    EXPECT_EQ(p.outChans, c.outChans) << '"' << c.text << '"';
    EXPECT_EQ(p.inBuses, c.inBuses) << '"' << c.text << '"';
    EXPECT_EQ(p.outBuses, c.outBuses) << '"' << c.text << '"';
  }
}

TEST(ParseChannelIOStr, NullStringAndReusedOutputsStartEmpty)
{
  Parsed p = Parse(kChannelIO);
  // The filled vectors and counters are passed in again, so the parser must clear them first; a
  // null string then leaves every output empty or zero.
  p.count = IPlugProcessor::ParseChannelIOStr(nullptr, p.configs, p.inChans, p.outChans, p.inBuses, p.outBuses);
  EXPECT_EQ(p.count, 0);
  EXPECT_TRUE(p.configs.empty());
  EXPECT_EQ(p.inChans + p.outChans + p.inBuses + p.outBuses, 0);
}

TEST(IPlugProcessor, ChannelCountsComeFromTheWidestLayouts)
{
  TestPlug plug;
  EXPECT_EQ(plug.MaxNChannels(ERoute::kInput), 4);
  EXPECT_EQ(plug.MaxNChannels(ERoute::kOutput), 2);
  EXPECT_EQ(plug.MaxNBuses(ERoute::kInput), 2);
  EXPECT_EQ(plug.MaxNBuses(ERoute::kOutput), 1);
  EXPECT_EQ(plug.MaxNBusChannels(ERoute::kInput, 0), 2);
  EXPECT_EQ(plug.MaxNBusChannels(ERoute::kInput, 1), 2);
  EXPECT_EQ(plug.NIOConfigs(), 8);
  EXPECT_EQ(plug.GetIOConfig(0).NBuses(ERoute::kInput), 1);
}

TEST(IPlugProcessor, BusNames)
{
  struct Case { ERoute direction; int bus; int nBuses; const char* name; };
  const Case cases[] = {
    {ERoute::kInput, 0, 2, "Main"}, {ERoute::kInput, 1, 2, "Aux"}, {ERoute::kInput, 0, 1, "Input"}, {ERoute::kOutput, 0, 1, "Output"},
  };
  TestPlug plug;
  for (const Case& c : cases)
    EXPECT_STREQ(plug.GetBusName(c.direction, c.bus, c.nBuses), c.name);
}
