#include "Vst3PlugFixture.h"

#include "IByteChunk.h"

namespace vst3test
{
namespace
{
constexpr Vst::ParamID kHostBypass = 65536;

template <class T>
void Append(std::vector<uint8_t>& bytes, T value)
{
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof value);
}

// The test plug-in's state: its four parameter values, then the host-bypass flag.
std::vector<uint8_t> StateBytes(double gain, double mode, double locked, double meter, int32 hostBypass)
{
  std::vector<uint8_t> bytes;
  for (double value : {gain, mode, locked, meter})
    Append(bytes, value);
  Append(bytes, hostBypass);
  return bytes;
}

TEST_F(Vst3PlugTest, GetStateWritesTheChunkThenTheHostBypassFlag)
{
  MemoryStream stream;
  ASSERT_EQ(Component(plug)->getState(&stream), kResultOk);
  EXPECT_EQ(stream.Bytes(), StateBytes(-18.0, 0.0, 5.0, 0.0, 0));

  ParameterChanges bypassOn;
  bypassOn.Add(kHostBypass, {{0, 1.0}});
  Vst::ProcessData flush;
  flush.inputParameterChanges = &bypassOn;
  plug->process(flush);
  MemoryStream bypassed;
  Controller(plug)->getState(&bypassed);
  EXPECT_EQ(bypassed.Bytes(), StateBytes(-18.0, 0.0, 5.0, 0.0, 1));
}

TEST_F(Vst3PlugTest, SetStateRestoresParametersHostBypassAndTellsTheEditor)
{
  MemoryStream stream(StateBytes(-48.0, 2.6, 7.5, 0.25, 1));
  ASSERT_EQ(Component(plug)->setState(&stream), kResultOk);

  const std::vector<Vst3TestPlug::Change> expected = {{kGain, -48.0}, {kMode, 3.0}, {kLocked, 7.5}, {kMeterLike, 0.25}};
  EXPECT_EQ(plug->changes, expected);
  EXPECT_DOUBLE_EQ(plug->getParamNormalized(kGain), 0.5);
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 1.0);
  EXPECT_EQ(plug->restores, 1);

  MemoryStream saved;
  Component(plug)->getState(&saved);
  EXPECT_EQ(saved.Bytes(), StateBytes(-48.0, 3.0, 7.5, 0.25, 1));
}

TEST_F(Vst3PlugTest, RestoringTheSameBytesOnBothSidesEqualsRestoringThemOnce)
{
  const std::vector<uint8_t> bytes = StateBytes(-30.0, 4.0, 1.0, 0.0, 0);
  MemoryStream component(bytes);
  MemoryStream controller(bytes);
  ASSERT_EQ(Component(plug)->setState(&component), kResultOk);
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
  EXPECT_EQ(plug->setComponentState(&stream), kResultOk);
  EXPECT_TRUE(plug->changes.empty());
  EXPECT_EQ(plug->GetParam(kGain)->Value(), -18.0);
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 0.0);
}

TEST_F(Vst3PlugTest, AStreamWithoutTheTrailingFlagFailsAfterRestoringTheParameters)
{
  std::vector<uint8_t> bytes = StateBytes(-48.0, 2.0, 7.5, 0.25, 1);
  bytes.resize(bytes.size() - 2);
  MemoryStream stream(bytes);
  EXPECT_EQ(Component(plug)->setState(&stream), kResultFalse);
  EXPECT_EQ(plug->GetParam(kGain)->Value(), -48.0);
  EXPECT_EQ(plug->GetParam(kMeterLike)->Value(), 0.25);
  EXPECT_EQ(plug->changes.size(), 4u);
  EXPECT_EQ(plug->getParamNormalized(kHostBypass), 0.0);
  EXPECT_EQ(plug->restores, 0);
}

TEST_F(Vst3PlugTest, AnEmptyStreamRunsTheNotificationsAndFails)
{
  MemoryStream stream;
  EXPECT_EQ(Component(plug)->setState(&stream), kResultFalse);
  EXPECT_EQ(plug->changes.size(), 4u);
  EXPECT_EQ(plug->restores, 0);
}

TEST_F(Vst3PlugTest, StateCallsWithoutAStreamAreRefused)
{
  EXPECT_EQ(Component(plug)->getState(nullptr), Steinberg::kInvalidArgument);
  EXPECT_EQ(Component(plug)->setState(nullptr), Steinberg::kInvalidArgument);
}
} // namespace
} // namespace vst3test
