/*
 * Drives the VST3 wrapper through the fixture's plug to check its audio buses: a main and an
 * auxiliary input and one output, each described as stereo, with no event buses. The table of
 * arrangements shows which main, sidechain and output combinations setBusArrangements accepts,
 * including a sidechain sent empty or not sent at all, and which it refuses. After a refused call,
 * getBusArrangement and getBusInfo still report the last accepted arrangement.
 */
#include "Vst3PlugFixture.h"

namespace vst3test
{
namespace
{
namespace Arr = Vst::SpeakerArr;

TEST_F(Vst3PlugTest, DescribesMainAndSidechainInputsAndOneOutput)
{
  struct Expected
  {
    Vst::BusDirection direction;
    int32 index;
    std::u16string name;
    Vst::BusType type;
    Steinberg::uint32 flags;
  };
  // The main input and the output are active by default; the aux input is not.
  const Expected table[] = {
    {Vst::kInput, 0, u"Main", Vst::kMain, Vst::BusInfo::kDefaultActive},
    {Vst::kInput, 1, u"Aux", Vst::kAux, 0},
    {Vst::kOutput, 0, u"Output", Vst::kMain, Vst::BusInfo::kDefaultActive},
  };
  EXPECT_EQ(plug->getBusCount(Vst::kAudio, Vst::kInput), 2);
  EXPECT_EQ(plug->getBusCount(Vst::kAudio, Vst::kOutput), 1);
  EXPECT_EQ(plug->getBusCount(Vst::kEvent, Vst::kInput), 0);
  for (const Expected& e : table)
  {
    Vst::BusInfo info{};
    ASSERT_EQ(plug->getBusInfo(Vst::kAudio, e.direction, e.index, info), kResultOk);
    EXPECT_EQ(info.mediaType, Vst::kAudio);
    EXPECT_EQ(info.direction, e.direction);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(ToU16(info.name), e.name);
    EXPECT_EQ(info.busType, e.type);
    EXPECT_EQ(info.flags, e.flags);
  }
  Vst::BusInfo info{};
  // Input index 2, any event bus and a second output do not exist, so those calls fail; activating
  // the aux input succeeds.
  EXPECT_NE(plug->getBusInfo(Vst::kAudio, Vst::kInput, 2, info), kResultOk);
  EXPECT_NE(plug->getBusInfo(Vst::kEvent, Vst::kInput, 0, info), kResultOk);
  EXPECT_NE(plug->activateBus(Vst::kAudio, Vst::kOutput, 1, true), kResultOk);
  EXPECT_EQ(plug->activateBus(Vst::kAudio, Vst::kInput, 1, true), kResultOk);
}

struct Layout
{
  std::vector<Vst::SpeakerArrangement> inputs;
  std::vector<Vst::SpeakerArrangement> outputs;
  bool accepted;
};

// Hosts send an arrangement for every input bus, the sidechain's even while it is inactive.
const Layout kLayouts[] = {
  {{Arr::kMono, Arr::kEmpty}, {Arr::kMono}, true},      // 1-1
  {{Arr::kMono}, {Arr::kMono}, true},                   // 1-1, sidechain not sent
  {{Arr::kMono, Arr::kMono}, {Arr::kMono}, true},       // 1.1-1
  {{Arr::kMono, Arr::kStereo}, {Arr::kMono}, true},     // 1.2-1
  {{Arr::kMono, Arr::kStereo}, {Arr::kStereo}, true},   // 1.2-2
  {{Arr::kStereo, Arr::kMono}, {Arr::kMono}, true},     // 2.1-1
  {{Arr::kStereo, Arr::kMono}, {Arr::kStereo}, true},   // 2.1-2
  {{Arr::kStereo, Arr::kEmpty}, {Arr::kStereo}, true},  // 2-2
  {{Arr::kStereo, Arr::kStereo}, {Arr::kStereo}, true}, // 2.2-2
  {{Arr::kMono, Arr::kEmpty}, {Arr::kStereo}, false},   // 1-2
  {{Arr::kMono, Arr::kMono}, {Arr::kStereo}, false},    // 1.1-2
  {{Arr::kStereo, Arr::kEmpty}, {Arr::kMono}, false},   // 2-1
  {{Arr::kStereo, Arr::kStereo}, {Arr::kMono}, false},  // 2.2-1
  {{Arr::kEmpty, Arr::kStereo}, {Arr::kStereo}, false}, // no main input
  {{Arr::k51, Arr::kEmpty}, {Arr::k51}, false},
  {{Arr::kStereo, Arr::kStereo, Arr::kStereo}, {Arr::kStereo}, false},  // a third input bus
  {{Arr::kStereo, Arr::kEmpty}, {Arr::kStereo, Arr::kStereo}, false},   // a second output bus
  {{Arr::kStereo, Arr::kEmpty}, {}, false},
};

TEST_F(Vst3PlugTest, AcceptsExactlyTheListedChannelLayouts)
{
  for (const Layout& layout : kLayouts)
  {
    // setBusArrangements takes non-const pointers, so each layout is copied before the call.
    Layout sent = layout;
    const tresult result = plug->setBusArrangements(sent.inputs.data(), static_cast<int32>(sent.inputs.size()),
                                                    sent.outputs.data(), static_cast<int32>(sent.outputs.size()));
    // Accepted layouts return kResultTrue and refused ones kResultFalse.
    EXPECT_EQ(result, layout.accepted ? Steinberg::kResultTrue : kResultFalse)
      << "inputs " << layout.inputs.size() << " main " << layout.inputs[0] << " outputs " << layout.outputs.size();
  }
}

TEST_F(Vst3PlugTest, ReportsTheAcceptedArrangementsAndKeepsThemOnRefusal)
{
  std::vector<Vst::SpeakerArrangement> inputs = {Arr::kMono, Arr::kStereo};
  std::vector<Vst::SpeakerArrangement> outputs = {Arr::kMono};
  // Mono main, stereo aux and mono output is the 1.2-1 configuration; the next call sends 2.2-1,
  // which is refused.
  ASSERT_EQ(plug->setBusArrangements(inputs.data(), 2, outputs.data(), 1), Steinberg::kResultTrue);
  std::vector<Vst::SpeakerArrangement> refused = {Arr::kStereo, Arr::kStereo};
  ASSERT_EQ(plug->setBusArrangements(refused.data(), 2, outputs.data(), 1), kResultFalse);

  Vst::SpeakerArrangement arrangement = 0;
  ASSERT_EQ(plug->getBusArrangement(Vst::kInput, 0, arrangement), kResultOk);
  EXPECT_EQ(arrangement, Arr::kMono);
  ASSERT_EQ(plug->getBusArrangement(Vst::kInput, 1, arrangement), kResultOk);
  EXPECT_EQ(arrangement, Arr::kStereo);
  ASSERT_EQ(plug->getBusArrangement(Vst::kOutput, 0, arrangement), kResultOk);
  EXPECT_EQ(arrangement, Arr::kMono);
  EXPECT_NE(plug->getBusArrangement(Vst::kOutput, 1, arrangement), kResultOk);

  Vst::BusInfo info{};
  plug->getBusInfo(Vst::kAudio, Vst::kInput, 0, info);
  // Bus info follows the accepted arrangement: the main input, described as 2 channels before, now
  // reports 1.
  EXPECT_EQ(info.channelCount, 1);
}
} // namespace
} // namespace vst3test
