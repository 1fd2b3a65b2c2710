#include "Vst3PlugFixture.h"

#include <numeric>

namespace vst3test
{
namespace
{
constexpr Vst::ParamID kHostBypass = 65536;
constexpr int kLatency = 64;

TEST_F(Vst3PlugTest, SetupProcessingStoresRateAndBlockSizeThenResets)
{
  Vst::ProcessSetup setup = MakeSetup(96000.0, 512, Vst::kSample32);
  EXPECT_EQ(plug->setupProcessing(setup), kResultOk);
  setup = MakeSetup(44100.0, 256, Vst::kSample64);
  EXPECT_EQ(plug->setupProcessing(setup), kResultOk);
  const std::vector<Vst3TestPlug::Reset> expected = {{96000.0, 512}, {44100.0, 256}};
  EXPECT_EQ(plug->resets, expected);
}

TEST_F(Vst3PlugTest, SetupProcessingRefusesOtherSampleSizesWithoutReset)
{
  Vst::ProcessSetup setup = MakeSetup(96000.0, 512, 2);
  EXPECT_EQ(plug->setupProcessing(setup), kResultFalse);
  EXPECT_TRUE(plug->resets.empty());
  EXPECT_EQ(plug->GetSampleRate(), IPlugProcessor::kDefaultSampleRate);
  EXPECT_EQ(plug->canProcessSampleSize(Vst::kSample32), Steinberg::kResultTrue);
  EXPECT_EQ(plug->canProcessSampleSize(Vst::kSample64), Steinberg::kResultTrue);
  EXPECT_EQ(plug->canProcessSampleSize(2), kResultFalse);
}

TEST_F(Vst3PlugTest, SwitchingProcessingOffResetsAndSwitchingOnDoesNot)
{
  plug->setProcessing(true);
  EXPECT_TRUE(plug->resets.empty());
  plug->setProcessing(false);
  EXPECT_EQ(plug->resets.size(), 1u);
}

TEST_F(Vst3PlugTest, ReportsTheConfiguredLatencyAndNoTail)
{
  EXPECT_EQ(plug->getLatencySamples(), 64u);
  EXPECT_EQ(plug->getTailSamples(), 0u);
}

// Host channels carry distinct constants: main L 1, main R 2, sidechain L 10, sidechain R 20.
template <class Sample>
class Vst3AudioTest : public Vst3PlugTest
{
protected:
  Vst3AudioTest()
  {
    Vst::ProcessSetup setup = MakeSetup(48000.0, kFrames, SampleSizeOf<Sample>());
    plug->setupProcessing(setup);
    plug->block = SumMainAndSidechain;
  }

  // Runs one block over a main bus and, when sidechainChannels > 0, a sidechain bus.
  std::vector<std::vector<Sample>> Run(int mainChannels, int sidechainChannels, int outChannels,
                                       Vst::IParameterChanges* changes = nullptr, int nFrames = kFrames)
  {
    BusBuffers<Sample> main(mainChannels, nFrames);
    BusBuffers<Sample> side(sidechainChannels, nFrames);
    for (int c = 0; c < mainChannels; ++c)
      std::fill(main.channels[c].begin(), main.channels[c].end(), Sample(c + 1));
    for (int c = 0; c < sidechainChannels; ++c)
      std::fill(side.channels[c].begin(), side.channels[c].end(), Sample(10 * (c + 1)));
    BusBuffers<Sample> out(outChannels, nFrames, Sample(-1));
    std::vector<Vst::AudioBusBuffers> inputs{main.Bus()};
    if (sidechainChannels > 0)
      inputs.push_back(side.Bus());
    std::vector<Vst::AudioBusBuffers> outputs{out.Bus()};
    Vst::ProcessData data = MakeProcessData<Sample>(inputs, outputs, nFrames, changes);
    EXPECT_EQ(plug->process(data), kResultOk);
    return out.channels;
  }

  static constexpr int kFrames = 32;
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Vst3AudioTest, SampleTypes);

TYPED_TEST(Vst3AudioTest, PlacesMainChannelsFirstAndTheActiveSidechainAtInputTwo)
{
  using S = TypeParam;
  this->plug->activateBus(Vst::kAudio, Vst::kInput, 1, true);
  const auto out = this->Run(2, 2, 2);
  EXPECT_EQ(out[0], std::vector<S>(this->kFrames, S(11)));
  EXPECT_EQ(out[1], std::vector<S>(this->kFrames, S(22)));
}

TYPED_TEST(Vst3AudioTest, AnInactiveSidechainAndMissingChannelsReadSilence)
{
  using S = TypeParam;
  auto out = this->Run(2, 2, 2);  // the sidechain starts inactive
  EXPECT_EQ(out[0], std::vector<S>(this->kFrames, S(1)));
  EXPECT_EQ(out[1], std::vector<S>(this->kFrames, S(2)));

  this->plug->activateBus(Vst::kAudio, Vst::kInput, 1, true);
  out = this->Run(1, 1, 1);  // mono main and mono sidechain: inputs 1 and 3 silent
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], std::vector<S>(this->kFrames, S(11)));
}

TYPED_TEST(Vst3AudioTest, HostBypassPassesTheMainInputsThroughTheLatencyDelay)
{
  using S = TypeParam;
  ParameterChanges on;
  on.Add(kHostBypass, {{0, 0.7}});
  this->plug->activateBus(Vst::kAudio, Vst::kInput, 1, true);
  std::vector<S> left;
  std::vector<S> right;
  for (int block = 0; block < 3; ++block)
  {
    const auto out = this->Run(2, 2, 2, block == 0 ? &on : nullptr);
    left.insert(left.end(), out[0].begin(), out[0].end());
    right.insert(right.end(), out[1].begin(), out[1].end());
  }
  EXPECT_TRUE(this->plug->blockSizes.empty());
  for (int i = 0; i < 3 * this->kFrames; ++i)
  {
    EXPECT_EQ(left[i], i < kLatency ? S(0) : S(1)) << i;
    EXPECT_EQ(right[i], i < kLatency ? S(0) : S(2)) << i;
  }

  ParameterChanges off;
  off.Add(kHostBypass, {{0, 0.5}});
  this->Run(2, 0, 2, &off);
  EXPECT_EQ(this->plug->blockSizes, std::vector<int>{this->kFrames});
}

TYPED_TEST(Vst3AudioTest, ZeroFramesStillCallTheBlock)
{
  this->Run(2, 0, 2, nullptr, 0);
  EXPECT_EQ(this->plug->blockSizes, std::vector<int>{0});
}

TEST_F(Vst3PlugTest, ParameterFlushesWithoutBuffersStillReachTheBlock)
{
  std::vector<int> blockSizes;
  ParameterChanges changes;
  changes.Add(kGain, {{0, 0.5}});
  Vst::ProcessData data;
  data.symbolicSampleSize = Vst::kSample64;
  data.inputParameterChanges = &changes;
  EXPECT_EQ(plug->process(data), kResultOk);
  EXPECT_EQ(plug->changes, (std::vector<Vst3TestPlug::Change>{{kGain, -48.0}}));
  EXPECT_EQ(plug->blockSizes, std::vector<int>{0});
}

TEST_F(Vst3PlugTest, NullChannelPointersReadSilenceAndDiscardOutput)
{
  Vst::ProcessSetup setup = MakeSetup(48000.0, 8);
  plug->setupProcessing(setup);
  std::vector<double> seen;
  plug->block = [&](double** inputs, double** outputs, int nFrames) {
    for (int c = 0; c < 4; ++c)
      seen.push_back(std::accumulate(inputs[c], inputs[c] + nFrames, 0.0));
    outputs[0][0] = 5.0;
    outputs[1][0] = 5.0;
  };
  Vst::AudioBusBuffers main;
  main.numChannels = 2;
  main.channelBuffers64 = nullptr;
  double* nullChannels[2] = {nullptr, nullptr};
  Vst::AudioBusBuffers out;
  out.numChannels = 2;
  out.channelBuffers64 = nullChannels;
  std::vector<Vst::AudioBusBuffers> inputs{main};
  std::vector<Vst::AudioBusBuffers> outputs{out};
  Vst::ProcessData data = MakeProcessData<double>(inputs, outputs, 8);
  EXPECT_EQ(plug->process(data), kResultOk);
  EXPECT_EQ(seen, std::vector<double>(4, 0.0));
}

// Output 0 = input 0 times 0.1, over four frames of 0.3 in the host's sample type.
template <class Sample>
std::vector<Sample> ScaleByATenth(Vst3TestPlug& plug)
{
  plug.block = [](double** inputs, double** outputs, int nFrames) {
    for (int i = 0; i < nFrames; ++i)
      outputs[0][i] = inputs[0][i] * 0.1;
  };
  BusBuffers<Sample> main(2, 4, Sample(0.3));
  BusBuffers<Sample> out(2, 4);
  std::vector<Vst::AudioBusBuffers> inputs{main.Bus()};
  std::vector<Vst::AudioBusBuffers> outputs{out.Bus()};
  Vst::ProcessData data = MakeProcessData<Sample>(inputs, outputs, 4);
  plug.process(data);
  return out.channels[0];
}

TEST_F(Vst3PlugTest, SixtyFourBitBlocksSeeTheHostsOwnBuffers)
{
  EXPECT_EQ(ScaleByATenth<double>(*plug), std::vector<double>(4, 0.3 * 0.1));  // no float rounding on the way
  EXPECT_EQ(ScaleByATenth<float>(*plug), std::vector<float>(4, static_cast<float>(double(0.3f) * 0.1)));
}
} // namespace
} // namespace vst3test
