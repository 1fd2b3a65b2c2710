/*
 * Tests how the plug shows its parameters to a VST3 host: the info list ending with the host
 * bypass, and conversion between normalised values, plain values and display text. It also covers
 * direct setting from the controller side and how the parameter queues passed to process are
 * applied. Values used throughout: Gain spans -96 to 0 dB, Mode has steps 0 to 5, Locked spans 0
 * to 10, id 3 is a toggle, and id 4 names no parameter.
 */
#include "Vst3PlugFixture.h"

namespace vst3test
{
namespace
{
// The zero-initialised buffer means that text the plug never writes reads back as empty.
std::u16string StringOf(Vst3TestPlug& plug, Vst::ParamID id, double normalized)
{
  Vst::String128 text{};
  EXPECT_EQ(plug.getParamStringByValue(id, normalized, text), kResultOk);
  return ToU16(text);
}

tresult ValueOf(Vst3TestPlug& plug, Vst::ParamID id, const std::u16string& text, double& normalized)
{
  Vst::String128 buffer{};
  // The text must stay shorter than 128 units, because the buffer's remaining zeros are what
  // terminate it.
  std::copy(text.begin(), text.end(), buffer);
  return plug.getParamValueByString(id, buffer, normalized);
}

TEST_F(Vst3PlugTest, ListsEveryParameterByIndexThenTheHostBypass)
{
  struct Expected
  {
    Vst::ParamID id;
    std::u16string title;
    std::u16string units;
    int32 stepCount;
    double defaultNormalized;
    int32 flags;
  };
  const int32 automate = Vst::ParameterInfo::kCanAutomate;
  // Gain's default of 78/96 is -18 dB on its 96 dB span. A parameter declared without a title
  // becomes a one-step toggle.
  const Expected table[] = {
    {0, u"Gain", u"dB", 0, 78.0 / 96.0, automate},
    {1, u"Mode", u"", 5, 0.0, automate},
    {2, u"Locked", u"", 0, 0.5, Vst::ParameterInfo::kNoFlags},
    {3, u"", u"", 1, 0.0, automate},  // undeclared: a toggle
    {kHostBypass, u"Bypass", u"", 1, 0.0, automate | Vst::ParameterInfo::kIsBypass},
  };
  ASSERT_EQ(plug->getParameterCount(), 5);
  for (int32 i = 0; i < 5; ++i)
  {
    Vst::ParameterInfo info{};
    ASSERT_EQ(plug->getParameterInfo(i, info), kResultOk);
    const Expected& e = table[i];
    EXPECT_EQ(info.id, e.id) << i;
    EXPECT_EQ(ToU16(info.title), e.title) << i;
    EXPECT_EQ(ToU16(info.units), e.units) << i;
    EXPECT_EQ(info.stepCount, e.stepCount) << i;
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, e.defaultNormalized) << i;
    EXPECT_EQ(info.flags, e.flags) << i;
    EXPECT_EQ(info.unitId, 0) << i;
  }
  Vst::ParameterInfo info{};
  // Index 5 is one past the bypass entry, and negative indices are refused too.
  EXPECT_NE(plug->getParameterInfo(5, info), kResultOk);
  EXPECT_NE(plug->getParameterInfo(-1, info), kResultOk);
}

TEST_F(Vst3PlugTest, ShowsValuesThroughTheParameterWithItsLabel)
{
  EXPECT_EQ(StringOf(*plug, kGain, 78.0 / 96.0), u"-18 dB");
  EXPECT_EQ(StringOf(*plug, kGain, 0.0), u"-96 dB");
  EXPECT_EQ(StringOf(*plug, kMode, 0.6), u"three");
  // 0.52 × 5 = 2.6 rounds to step 3, which gives the same text as 0.6.
  EXPECT_EQ(StringOf(*plug, kMode, 0.52), u"three");  // stepped: shows the value it would store
  EXPECT_EQ(StringOf(*plug, kHostBypass, 0.0), u"off");
  EXPECT_EQ(StringOf(*plug, kHostBypass, 1.0), u"on");
  Vst::String128 text{};
  // 4 is neither a declared id nor the bypass id.
  EXPECT_EQ(plug->getParamStringByValue(4, 0.0, text), kResultFalse);
}

TEST_F(Vst3PlugTest, ReadsDisplayTextsAndNumbersBack)
{
  struct Case
  {
    Vst::ParamID id;
    std::u16string text;
    double normalized;
  };
  const Case cases[] = {
    {kGain, u"-18 dB", 78.0 / 96.0},
    {kGain, u"  -48", 0.5},
    {kMode, u"four", 0.8},
    {kMode, u"2", 0.4},
    {kLocked, u"+2.5", 0.25},
    {kHostBypass, u"on", 1.0},
    {kHostBypass, u"off", 0.0},
    {kHostBypass, u"1", 1.0},
  };
  for (const Case& c : cases)
  {
    double normalized = -1.0;
    // Leading spaces and a missing unit are accepted. Mode takes step names as well as numbers, so
    // "2" gives 2/5 = 0.4.
    ASSERT_EQ(ValueOf(*plug, c.id, c.text, normalized), kResultOk) << std::string(c.text.begin(), c.text.end());
    EXPECT_DOUBLE_EQ(normalized, c.normalized) << std::string(c.text.begin(), c.text.end());
  }
  double normalized = 0.0;
  EXPECT_EQ(ValueOf(*plug, kGain, u"loud", normalized), kResultFalse);
  EXPECT_EQ(ValueOf(*plug, kMode, u"", normalized), kResultFalse);
  EXPECT_EQ(ValueOf(*plug, kHostBypass, u"maybe", normalized), kResultFalse);
  EXPECT_EQ(ValueOf(*plug, 4, u"1", normalized), kResultFalse);
}

TEST_F(Vst3PlugTest, ConvertsBetweenPlainAndNormalisedThroughTheParameter)
{
  EXPECT_DOUBLE_EQ(plug->normalizedParamToPlain(kGain, 0.5), -48.0);
  // (-24 + 96) / 96 = 0.75. 10 dB lies above the range and clamps to 1.
  EXPECT_DOUBLE_EQ(plug->plainParamToNormalized(kGain, -24.0), 0.75);
  EXPECT_DOUBLE_EQ(plug->plainParamToNormalized(kGain, 10.0), 1.0);
  EXPECT_DOUBLE_EQ(plug->normalizedParamToPlain(kMode, 0.4), 2.0);
}

TEST_F(Vst3PlugTest, SetParamNormalizedSetsTheParameterWithoutOnParamChange)
{
  EXPECT_EQ(plug->setParamNormalized(kGain, 0.5), kResultOk);
  EXPECT_EQ(plug->setParamNormalized(kMode, 0.52), kResultOk);
  EXPECT_EQ(plug->setParamNormalized(kHostBypass, 1.0), kResultOk);
  EXPECT_EQ(plug->setParamNormalized(4, 1.0), kResultFalse);

  EXPECT_EQ(plug->GetParam(kGain)->Value(), -48.0);
  // 0.52 is stored as step 3, so the normalised value read back is 3/5 = 0.6, not 0.52.
  EXPECT_EQ(plug->GetParam(kMode)->Value(), 3.0);
  EXPECT_DOUBLE_EQ(plug->getParamNormalized(kMode), 0.6);
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 1.0);
  // Values set this way reach the parameters but are never recorded as changes.
  EXPECT_TRUE(plug->changes.empty());
}

class Vst3QueueTest : public Vst3PlugTest
{
protected:
  // Runs one stereo block in 64-bit, 16 frames by default, with the given queues as the input
  // parameter changes.
  void ProcessWith(ParameterChanges& changes, int nFrames = 16)
  {
    BusBuffers<double> main(2, nFrames);
    BusBuffers<double> out(2, nFrames);
    std::vector<Vst::AudioBusBuffers> inputs{main.Bus()};
    std::vector<Vst::AudioBusBuffers> outputs{out.Bus()};
    Vst::ProcessData data = MakeProcessData<double>(inputs, outputs, nFrames, &changes);
    ASSERT_EQ(plug->process(data), kResultOk);
  }
};

TEST_F(Vst3QueueTest, AppliesOnlyTheLastPointOfEachQueueInTheHostsOrder)
{
  ParameterChanges changes;
  // Mode: 0.52 × 5 = 2.6 rounds to 3. Gain's last point of 1.5 clamps to 1, which is 0 dB. The
  // bypass, unknown id 99 and the empty Locked queue record nothing. Order follows the queues, not
  // the parameter indices.
  changes.Add(kMode, {{0, 0.2}, {8, 0.52}})          // 2.6 rounds to 3
    .Add(kGain, {{0, 0.1}, {4, 0.3}, {12, 1.5}})     // clamped to 0 dB
    .Add(kHostBypass, {{0, 1.0}})
    .Add(99, {{0, 1.0}})
    .Add(kLocked, {});
  ProcessWith(changes);
  const std::vector<Vst3TestPlug::Change> expected = {{kMode, 3.0}, {kGain, 0.0}};
  EXPECT_EQ(plug->changes, expected);
}

TEST_F(Vst3QueueTest, ChangesArriveBeforeTheBlockAlsoWithZeroFrames)
{
  std::vector<size_t> changesSeenByBlock;
  // Records how many changes had already arrived each time the block ran.
  plug->block = [&](double**, double**, int) { changesSeenByBlock.push_back(plug->changes.size()); };
  ParameterChanges changes;
  changes.Add(kGain, {{0, 0.5}});
  ProcessWith(changes, 0);
  // Even with zero frames the block runs once, and by then the Gain change has been applied.
  EXPECT_EQ(changesSeenByBlock, std::vector<size_t>{1});
  EXPECT_EQ(plug->blockSizes, std::vector<int>{0});
}
} // namespace
} // namespace vst3test
