/*
 * Drives the IPlugAAX render path with an AaxTestPlug at 48 kHz. HostBuffers fills each host input
 * with one constant level and pre-sets every output to -1, then builds the render context from its
 * own pointers. TagInputs replaces the plug's block, so each output value shows which processor
 * input carried which host channel. The tests cover side-chain placement, unconnected side chains,
 * mono layouts, growing the block size with a single reset, master bypass through the latency,
 * several instances in one callback, silence when the block or reset fails, and slicing of calls
 * longer than the largest block.
 */
#include "AaxTestPlug.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

#include <vector>

using namespace aaxtest;

namespace
{
constexpr const char* kSideChainLayouts = "1-1 1.1-1 2-2 2.2-2";

// Host buffers of one render call: input channels (main, then side chain) and outputs.
struct HostBuffers
{
  // Outputs start at -1 so a test can tell untouched samples from written silence. Pointers are
  // collected only after all channel vectors exist, so later emplace_back calls cannot move the
  // data they point at.
  HostBuffers(std::vector<float> inputLevels, int numOutputs, int numFrames)
    : numSamples(numFrames), outputs(static_cast<size_t>(numOutputs), std::vector<float>(numFrames, -1.0f))
  {
    for (float level : inputLevels)
      inputs.emplace_back(static_cast<size_t>(numFrames), level);
    for (auto& channel : inputs)
      inputPtrs.push_back(channel.data());
    for (auto& channel : outputs)
      outputPtrs.push_back(channel.data());
  }

  // The context points into this object, so the buffers must outlive the render call. sideChain
  // points to the host input index of the side chain, and the tests treat null and 0 alike as
  // unconnected.
  AaxRenderContext Context(AAX_IEffectParameters* plug, const int32_t* sideChain)
  {
    return AaxRenderContext{inputPtrs.data(), outputPtrs.data(), &numSamples, plug, sideChain};
  }

  static constexpr int32_t kNoSideChain = 0;

  int32_t numSamples;
  std::vector<std::vector<float>> inputs;
  std::vector<std::vector<float>> outputs;
  std::vector<float*> inputPtrs;
  std::vector<float*> outputPtrs;
};

// Each output shows which processor inputs carried what: out0 = in0 + 10 in2, out1 = in1 + 100 in3.
void TagInputs(double** in, double** out, int n)
{
  // For example, levels 1 and 2 on the main inputs with the side chain at 3 on input 2 and input 3
  // silent give out0 = 1 + 10*3 = 31 and out1 = 2 + 100*0 = 2.
  for (int i = 0; i < n; ++i)
  {
    out[0][i] = in[0][i] + 10.0 * in[2][i];
    out[1][i] = in[1][i] + 100.0 * in[3][i];
  }
}

struct RenderFixture
{
  RenderFixture(AAX_EStemFormat inputFormat, AAX_EStemFormat outputFormat)
    : controller(48000.0, inputFormat, outputFormat), plug(MakeTestConfig(kSideChainLayouts))
  {
    // Initialize runs first; its events are then cleared and the block is swapped, so the tests
    // see only what rendering does.
    plug.Initialize(&controller);
    plug.events.clear();
    plug.block = TagInputs;
  }
  StandInController controller;
  AaxTestPlug plug;
};
} // namespace

TEST(IPlugAAXRender, SideChainChannelIsPlacedOnInputTwoAndInputThreeIsSilent)
{
  RenderFixture fixture(AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
  // Three host inputs at 1, 2 and 3; sideChain = 2 selects the third, which must land on processor
  // input 2.
  HostBuffers buffers({1.0f, 2.0f, 3.0f}, 2, 16);
  const int32_t sideChain = 2;
  AaxRenderContext context = buffers.Context(&fixture.plug, &sideChain);
  AaxRenderContext* instances[] = {&context};
  IPlugAAX::RenderCallback(instances, 1);
  EXPECT_EQ(fixture.plug.blockSizes, std::vector<int>{16});
  EXPECT_EQ(buffers.outputs[0], std::vector<float>(16, 31.0f));
  EXPECT_EQ(buffers.outputs[1], std::vector<float>(16, 2.0f));
}

TEST(IPlugAAXRender, UnconnectedSideChainReadsSilence)
{
  // Both a null pointer and a pointer to 0 must leave processor input 2 silent, so out0 = 1 + 10*0
  // = 1.
  for (const int32_t* sideChain : {static_cast<const int32_t*>(nullptr), &HostBuffers::kNoSideChain})
  {
    RenderFixture fixture(AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
    HostBuffers buffers({1.0f, 2.0f, 3.0f}, 2, 8);
    fixture.plug.RenderAudio(buffers.Context(&fixture.plug, sideChain));
    EXPECT_EQ(buffers.outputs[0], std::vector<float>(8, 1.0f));
  }
}

TEST(IPlugAAXRender, MonoLayoutReadsOneMainChannelAndWritesOneOutput)
{
  RenderFixture fixture(AAX_eStemFormat_Mono, AAX_eStemFormat_Mono);
  // Mono: host input 0 is the main channel at 1, and host input 1 at 3 is the side chain, giving
  // out0 = 1 + 10*3 = 31.
  HostBuffers buffers({1.0f, 3.0f}, 1, 8);
  const int32_t sideChain = 1;
  fixture.plug.RenderAudio(buffers.Context(&fixture.plug, &sideChain));
  EXPECT_EQ(buffers.outputs[0], std::vector<float>(8, 31.0f)) << "side chain on input 2, input 1 silent";
}

TEST(IPlugAAXRender, LongerCallRaisesTheBlockSizeAndResetsBeforeProcessing)
{
  RenderFixture fixture(AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
  std::vector<int> blockSizeSeen;
  // Reads the block size at the moment each block runs, to show the raise has taken effect before
  // processing.
  fixture.plug.block = [&](double**, double**, int) { blockSizeSeen.push_back(fixture.plug.GetBlockSize()); };
  const int defaultBlockSize = fixture.plug.GetBlockSize();
  for (const int frames : {defaultBlockSize, defaultBlockSize + 500, defaultBlockSize})
  {
    HostBuffers buffers({0.0f, 0.0f}, 2, frames);
    fixture.plug.RenderAudio(buffers.Context(&fixture.plug, nullptr));
  }
  // Only the raise to default + 500 causes a reset. The call back at the default size neither
  // resets nor shrinks the block size, yet it runs as one block of its own length.
  EXPECT_EQ(fixture.plug.events, (std::vector<Event>{{"reset", -1, 48000.0}}));
  EXPECT_EQ(blockSizeSeen, (std::vector<int>{defaultBlockSize, defaultBlockSize + 500, defaultBlockSize + 500}));
  EXPECT_EQ(fixture.plug.blockSizes, (std::vector<int>{defaultBlockSize, defaultBlockSize + 500, defaultBlockSize}))
    << "one block per call";
}

TEST(IPlugAAXRender, MasterBypassPassesTheMainInputsThroughTheLatencyWithoutProcessing)
{
  RenderFixture fixture(AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
  // Master Bypass must return success while logging no plug-in event.
  ASSERT_EQ(fixture.plug.UpdateParameterNormalizedValue("Master Bypass", 1.0), AAX_SUCCESS);
  EXPECT_TRUE(fixture.plug.events.empty()) << "the host bypass reaches no plug-in parameter";
  HostBuffers buffers({0.0f, 0.0f, 5.0f}, 2, 128);
  for (int i = 0; i < 128; ++i)
  {
    buffers.inputs[0][i] = static_cast<float>(i + 1);
    buffers.inputs[1][i] = -static_cast<float>(i + 1);
  }
  const int32_t sideChain = 2;
  fixture.plug.RenderAudio(buffers.Context(&fixture.plug, &sideChain));
  EXPECT_TRUE(fixture.plug.blockSizes.empty());
  for (int i = 0; i < 128; ++i)
  {
    // The main inputs come out delayed by 64 samples: i = 64 gives input[0] = 1 = 64 - 63, while
    // the side-chain level 5 never appears. blockSizes stays empty because the block is skipped.
    const float expected = i < 64 ? 0.0f : static_cast<float>(i - 63);
    ASSERT_EQ(buffers.outputs[0][i], expected) << i;
    ASSERT_EQ(buffers.outputs[1][i], -expected) << i;
  }

  // With bypass cleared, the same buffers run the block again as a single 128-frame block.
  fixture.plug.UpdateParameterNormalizedValue("Master Bypass", 0.0);
  fixture.plug.RenderAudio(buffers.Context(&fixture.plug, &sideChain));
  EXPECT_EQ(fixture.plug.blockSizes, std::vector<int>{128});
}

TEST(IPlugAAXRender, CallbackRendersEveryInstanceItIsHanded)
{
  RenderFixture first(AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
  RenderFixture second(AAX_eStemFormat_Mono, AAX_eStemFormat_Mono);
  HostBuffers firstBuffers({1.0f, 2.0f}, 2, 4);
  HostBuffers secondBuffers({4.0f}, 1, 4);
  AaxRenderContext firstContext = firstBuffers.Context(&first.plug, nullptr);
  AaxRenderContext secondContext = secondBuffers.Context(&second.plug, nullptr);
  AaxRenderContext* instances[] = {&firstContext, &secondContext};
  // One callback with two contexts must render both plugs into their own buffers. Stereo out1 = 2
  // + 100*0 = 2, and mono out0 is its only input, 4.
  IPlugAAX::RenderCallback(instances, 2);
  EXPECT_EQ(firstBuffers.outputs[1], std::vector<float>(4, 2.0f));
  EXPECT_EQ(secondBuffers.outputs[0], std::vector<float>(4, 4.0f));
}

TEST(IPlugAAXRender, AThrowingBlockRendersSilence)
{
  RenderFixture fixture(AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
  // With the block fault planted, every output must be overwritten with 0 rather than keep the -1
  // prefill.
  fixture.plug.fault.Plant("block", false);
  HostBuffers buffers({1.0f, 2.0f}, 2, 16);
  AaxRenderContext context = buffers.Context(&fixture.plug, nullptr);
  AaxRenderContext* instances[] = {&context};
  IPlugAAX::RenderCallback(instances, 1);
  EXPECT_EQ(buffers.outputs[0], std::vector<float>(16, 0.0f));
  EXPECT_EQ(buffers.outputs[1], std::vector<float>(16, 0.0f));
}

// A reset that throws on the render path renders silence and is tried again on the next call; a
// call longer than the largest block size raises it only that far and runs as slices.
TEST(IPlugAAXRender, AFailedResetIsRetriedAndTheBlockSizeStaysBounded)
{
  RenderFixture fixture(AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
  fixture.plug.fault.Plant("reset", true);
  // 100 frames more than the largest block size, so a successful call would need two slices.
  const int longCall = IPlugProcessor::kMaxBlockSize + 100;
  HostBuffers failing({1.0f, 2.0f}, 2, longCall);
  fixture.plug.RenderAudio(failing.Context(&fixture.plug, nullptr));
  // The reset fails, so no block runs and the whole call is silent.
  EXPECT_TRUE(fixture.plug.blockSizes.empty());
  EXPECT_EQ(failing.outputs[0], std::vector<float>(longCall, 0.0f));

  // Planting an empty name lets the next call render, retrying the reset once.
  fixture.plug.fault.Plant("", false);
  HostBuffers retried({1.0f, 2.0f}, 2, 16);
  fixture.plug.RenderAudio(retried.Context(&fixture.plug, nullptr));
  EXPECT_EQ(fixture.plug.events, (std::vector<Event>{{"reset", -1, 48000.0}}));
  // The failed long call asked for more than kMaxBlockSize, but the retried reset stops the block
  // size at that limit.
  EXPECT_EQ(fixture.plug.GetBlockSize(), IPlugProcessor::kMaxBlockSize);
  EXPECT_EQ(retried.outputs[0], std::vector<float>(16, 1.0f));

  HostBuffers sliced({1.0f, 2.0f}, 2, longCall);
  fixture.plug.RenderAudio(sliced.Context(&fixture.plug, nullptr));
  // The long call now splits into one full block and a 100-frame remainder, after the earlier
  // 16-frame block.
  EXPECT_EQ(fixture.plug.blockSizes, (std::vector<int>{16, IPlugProcessor::kMaxBlockSize, 100}));
}
