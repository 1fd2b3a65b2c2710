/*
 * Exercises the audio side of the VST3 wrapper: processing setup and the resets it causes,
 * sample-size checks and latency reporting. It also covers how host buses map onto the block's
 * channels, the latency-aligned host bypass and output silence flags. The last group handles zero
 * frames, missing buffers and null channel pointers. Typed suites run each audio test with 32-bit
 * and with 64-bit host buffers, while the block callbacks always take double channels.
 */
#include "Vst3PlugFixture.h"

#include <numeric>

namespace vst3test
{
namespace
{
// Equals the latency the plug reports below. Bypassed output lags its input by this many frames.
constexpr int kLatency = 64;

TEST_F(Vst3PlugTest, SetupProcessingStoresRateAndBlockSizeThenResets)
{
  Vst::ProcessSetup setup = MakeSetup(96000.0, 512, Vst::kSample32);
  EXPECT_EQ(plug->setupProcessing(setup), kResultOk);
  setup = MakeSetup(44100.0, 256, Vst::kSample64);
  EXPECT_EQ(plug->setupProcessing(setup), kResultOk);
  const std::vector<Vst3TestPlug::Reset> expected = {{96000.0, 512}, {44100.0, 256}};
  // Each accepted setup resets with its own rate and block size, whichever sample size it names.
  EXPECT_EQ(plug->resets, expected);
}

TEST_F(Vst3PlugTest, SetupProcessingRefusesOtherSampleSizesWithoutReset)
{
  // 2 is neither kSample32 nor kSample64. The refused setup leaves the default sample rate in
  // place.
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
  // Switching processing on never resets; switching it off resets once.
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
    // Done in the constructor, so every test starts prepared at 48 kHz with 32-frame blocks in the
    // suite's sample type.
    Vst::ProcessSetup setup = MakeSetup(48000.0, kFrames, SampleSizeOf<Sample>());
    plug->setupProcessing(setup);
    // The expectations read this block as adding sidechain channel c to main channel c, so 1 + 10
    // = 11 and 2 + 20 = 22.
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
    // Outputs start at -1, so any channel the plug leaves unwritten shows up.
    BusBuffers<Sample> out(outChannels, nFrames, Sample(-1));
    std::vector<Vst::AudioBusBuffers> inputs{main.Bus()};
    // The sidechain goes in only when it has channels, and it is then always input bus 1.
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
  // Bus 1 is the sidechain. It must be activated before its channels reach the block.
  this->plug->activateBus(Vst::kAudio, Vst::kInput, 1, true);
  const auto out = this->Run(2, 2, 2);
  EXPECT_EQ(out[0], std::vector<S>(this->kFrames, S(11)));
  EXPECT_EQ(out[1], std::vector<S>(this->kFrames, S(22)));
}

TYPED_TEST(Vst3AudioTest, AnInactiveSidechainAndMissingChannelsReadSilence)
{
  using S = TypeParam;
  // With the sidechain inactive, each output is the main channel alone: 1 and 2.
  auto out = this->Run(2, 2, 2);  // the sidechain starts inactive
  EXPECT_EQ(out[0], std::vector<S>(this->kFrames, S(1)));
  EXPECT_EQ(out[1], std::vector<S>(this->kFrames, S(2)));

  this->plug->activateBus(Vst::kAudio, Vst::kInput, 1, true);
  // Block inputs 0 and 2 carry main L 1 and sidechain L 10, and the missing right channels read
  // zero. The single output is therefore 11.
  out = this->Run(1, 1, 1);  // mono main and mono sidechain: inputs 1 and 3 silent
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], std::vector<S>(this->kFrames, S(11)));
}

TYPED_TEST(Vst3AudioTest, HostBypassPassesTheMainInputsThroughTheLatencyDelay)
{
  using S = TypeParam;
  ParameterChanges on;
  // 0.7 engages the bypass; the 0.5 further down counts as off.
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
  // While bypassed, the block never runs.
  EXPECT_TRUE(this->plug->blockSizes.empty());
  // Three blocks of 32 give 96 frames. The first 64 are the delay's zeros, and after that the main
  // input passes unchanged, with no sidechain added.
  for (int i = 0; i < 3 * this->kFrames; ++i)
  {
    EXPECT_EQ(left[i], i < kLatency ? S(0) : S(1)) << i;
    EXPECT_EQ(right[i], i < kLatency ? S(0) : S(2)) << i;
  }

  ParameterChanges off;
  off.Add(kHostBypass, {{0, 0.5}});
  // 0.5 switches the bypass off, and the block runs again for all 32 frames.
  this->Run(2, 0, 2, &off);
  EXPECT_EQ(this->plug->blockSizes, std::vector<int>{this->kFrames});
}

// Engaged after a long run of processing, the host bypass outputs the input of 64 frames earlier from
// its first frame on: the processed and the bypassed output line up, with no audio from an earlier
// bypass.
TYPED_TEST(Vst3AudioTest, HostBypassEngagedMidSignalIsAlignedWithTheLatency)
{
  using S = TypeParam;
  ParameterChanges on;
  on.Add(kHostBypass, {{0, 1.0}});
  ParameterChanges off;
  off.Add(kHostBypass, {{0, 0.0}});
  // With no block, only the bypass path and its latency delay decide the output.
  this->plug->block = nullptr;
  // These two blocks fill the delay with constant input, which must not reappear when the bypass
  // engages again.
  this->Run(2, 0, 2, &on);  // an earlier bypass, over constant input
  this->Run(2, 0, 2, &off);

  std::vector<S> ramp;
  std::vector<S> out;
  for (int block = 0; block < 10; ++block)
  {
    BusBuffers<S> main(2, this->kFrames);
    BusBuffers<S> result(2, this->kFrames);
    for (int i = 0; i < this->kFrames; ++i)
    {
      // The left input is a ramp 1, 2, 3, … across all ten blocks, so each output value identifies
      // the input frame it came from.
      main.channels[0][i] = S(ramp.size() + 1);
      ramp.push_back(main.channels[0][i]);
    }
    std::vector<Vst::AudioBusBuffers> inputs{main.Bus()};
    std::vector<Vst::AudioBusBuffers> outputs{result.Bus()};
    // The bypass engages at block 6, which is frame 192.
    Vst::ProcessData data = MakeProcessData<S>(inputs, outputs, this->kFrames, block == 6 ? &on : nullptr);
    ASSERT_EQ(this->plug->process(data), kResultOk);
    out.insert(out.end(), result.channels[0].begin(), result.channels[0].end());
  }
  // From frame 192 on, output frame i equals input frame i - 64. For example, frame 192 gives
  // ramp[128], whose value is 129.
  for (int i = 6 * this->kFrames; i < 10 * this->kFrames; ++i)
    EXPECT_EQ(out[i], ramp[i - kLatency]) << i;
}

template <class Sample>
class Vst3SilenceFlags : public Vst3PlugTest
{
};
TYPED_TEST_SUITE(Vst3SilenceFlags, SampleTypes);

// Bit c of the output bus's silenceFlags is set exactly when output channel c holds only zeros in
// this call; the flags the host sets on the inputs change nothing.
TYPED_TEST(Vst3SilenceFlags, FlagExactlyTheOutputChannelsThatAreAllZero)
{
  using S = TypeParam;
  struct Case
  {
    const char* name;
    S left;         // input left, copied to output left
    S right;        // input right, copied to output right
    int loudFrame;  // a frame where output right is 1e-30 instead, or -1
    Steinberg::uint64 inputFlags;
    Steinberg::uint64 expected;
  };
  // Bit 0 is the left channel and bit 1 the right. "left only" leaves only the right channel
  // silent, which gives 2. The one 1e-30 in the right output clears bit 1, which gives 1.
  const Case cases[] = {
    {"both silent", S(0), S(0), -1, 0, 3},
    {"left only", S(0.5), S(0), -1, 0, 2},
    {"right only", S(0), S(-0.5), -1, 0, 1},
    {"neither", S(0.5), S(0.5), -1, 0, 0},
    {"one tiny sample", S(0), S(0), 7, 0, 1},
    {"negative zero is silent", S(-0.0), S(0), -1, 0, 3},
    {"inputs flagged silent but are not", S(0.5), S(0.5), -1, 3, 0},
  };
  for (const Case& c : cases)
  {
    // Copies both inputs to the outputs, except that loudFrame puts one tiny non-zero sample into
    // the right output.
    this->plug->block = [&](double** inputs, double** outputs, int nFrames) {
      for (int i = 0; i < nFrames; ++i)
      {
        outputs[0][i] = inputs[0][i];
        outputs[1][i] = i == c.loudFrame ? 1e-30 : inputs[1][i];
      }
    };
    BusBuffers<S> main(2, 16);
    std::fill(main.channels[0].begin(), main.channels[0].end(), c.left);
    std::fill(main.channels[1].begin(), main.channels[1].end(), c.right);
    // Outputs are prefilled with 7 so that the block's writes show.
    BusBuffers<S> out(2, 16, S(7));
    std::vector<Vst::AudioBusBuffers> inputs{main.Bus()};
    inputs[0].silenceFlags = c.inputFlags;
    std::vector<Vst::AudioBusBuffers> outputs{out.Bus()};
    // Every flag bit is preset, so the plug has to clear bits as well as set them.
    outputs[0].silenceFlags = 0xFF;
    Vst::ProcessData data = MakeProcessData<S>(inputs, outputs, 16);
    ASSERT_EQ(this->plug->process(data), kResultOk) << c.name;
    EXPECT_EQ(outputs[0].silenceFlags, c.expected) << c.name;
    EXPECT_EQ(out.channels[0], std::vector<S>(16, c.left)) << c.name;
  }
}

TYPED_TEST(Vst3AudioTest, ZeroFramesStillCallTheBlock)
{
  // A call with zero frames still runs the block, with nFrames 0.
  this->Run(2, 0, 2, nullptr, 0);
  EXPECT_EQ(this->plug->blockSizes, std::vector<int>{0});
}

TEST_F(Vst3PlugTest, ParameterFlushesWithoutBuffersStillReachTheBlock)
{
  std::vector<int> blockSizes;
  ParameterChanges changes;
  changes.Add(kGain, {{0, 0.5}});
  // A default ProcessData carries no buses and no frames; only the sample size and the queue are
  // set.
  Vst::ProcessData data;
  data.symbolicSampleSize = Vst::kSample64;
  data.inputParameterChanges = &changes;
  EXPECT_EQ(plug->process(data), kResultOk);
  // 0.5 on Gain's span is -48 dB, and the block still runs once with 0 frames.
  EXPECT_EQ(plug->changes, (std::vector<Vst3TestPlug::Change>{{kGain, -48.0}}));
  EXPECT_EQ(plug->blockSizes, std::vector<int>{0});
}

TEST_F(Vst3PlugTest, NullChannelPointersReadSilenceAndDiscardOutput)
{
  Vst::ProcessSetup setup = MakeSetup(48000.0, 8);
  plug->setupProcessing(setup);
  std::vector<double> seen;
  // Sums four input channels: two main and two sidechain.
  plug->block = [&](double** inputs, double** outputs, int nFrames) {
    for (int c = 0; c < 4; ++c)
      seen.push_back(std::accumulate(inputs[c], inputs[c] + nFrames, 0.0));
    outputs[0][0] = 5.0;
    outputs[1][0] = 5.0;
  };
  Vst::AudioBusBuffers main;
  main.numChannels = 2;
  // A main bus with no channel array reads as silence, just like the inactive sidechain.
  main.channelBuffers64 = nullptr;
  double* nullChannels[2] = {nullptr, nullptr};
  Vst::AudioBusBuffers out;
  out.numChannels = 2;
  // With null output channel pointers, the block still gets writable output channels, and its
  // writes reach no host buffer.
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
  // Four frames of 0.3 on both main channels.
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
  // With double host buffers, the result matches 0.3 × 0.1 computed in double.
  EXPECT_EQ(ScaleByATenth<double>(*plug), std::vector<double>(4, 0.3 * 0.1));  // no float rounding on the way
  // With float buffers, 0.3f is widened to double, multiplied by 0.1 in double, and rounded to
  // float once on the way out.
  EXPECT_EQ(ScaleByATenth<float>(*plug), std::vector<float>(4, static_cast<float>(double(0.3f) * 0.1)));
}
} // namespace
} // namespace vst3test
