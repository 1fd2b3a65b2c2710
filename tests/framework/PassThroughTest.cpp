/*
 * Tests the host bypass, PassThroughBuffers, which copies the main inputs to the outputs delayed
 * by the plug-in's latency without calling ProcessBlock. BypassImpulses feeds one distinct impulse
 * per input channel through it in consecutive blocks, and Impulse builds the expected delayed
 * output. The delay line carries over between calls and is also fed by ProcessBuffers. That is why
 * engaging the bypass after processing continues from the most recent input, whatever the block
 * sizes.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace testplug;

namespace
{
// This matches the default latency in MakeConfig.
constexpr int kLatency = 64;

// Runs an impulse on every input channel (channel c at frame 3 + c) through the
// host bypass in blocks of blockSize, and returns the outputs.
std::vector<std::vector<double>> BypassImpulses(TestPlug& plug, int nInputs, int nOutputs, int nFrames, int blockSize)
{
  std::vector<std::vector<double>> in(nInputs, std::vector<double>(nFrames, 0.0));
  // Outputs start at -1 so that a frame the bypass never writes shows up as a mismatch.
  std::vector<std::vector<double>> out(nOutputs, std::vector<double>(nFrames, -1.0));
  for (int c = 0; c < nInputs; ++c)
    in[c][3 + c] = 1.0 + c;
  for (int start = 0; start < nFrames; start += blockSize)
  {
    const int n = std::min(blockSize, nFrames - start);
    std::vector<const double*> inputs;
    std::vector<double*> outputs;
    for (auto& channel : in)
      inputs.push_back(channel.data() + start);
    for (auto& channel : out)
      outputs.push_back(channel.data() + start);
    // The pointers are offset by start, so successive calls cover consecutive frames and the delay
    // state has to carry across the calls.
    plug.PassThroughBuffers(inputs.data(), nInputs, outputs.data(), nOutputs, n);
  }
  return out;
}

std::vector<double> Impulse(int nFrames, int at, double height)
{
  std::vector<double> v(nFrames, 0.0);
  // When the delayed impulse would land at or past nFrames, the expected output is all zeros.
  if (at < nFrames)
    v[at] = height;
  return v;
}
} // namespace

TEST(PassThroughBuffers, MainInputsReachTheOutputsDelayedByTheLatency)
{
  TestPlug plug;
  // Inputs 2 and 3 carry impulses at frames 5 and 6, and the expectations leave no trace of them
  // on either output.
  const auto out = BypassImpulses(plug, 4, 2, 200, 50);
  EXPECT_EQ(out[0], Impulse(200, 3 + kLatency, 1.0));
  EXPECT_EQ(out[1], Impulse(200, 4 + kLatency, 2.0)) << "the sidechain never reaches an output";
  EXPECT_TRUE(plug.blockSizes.empty()) << "ProcessBlock is not called";
}

TEST(PassThroughBuffers, MonoMainInputFeedsOnlyOutputZero)
{
  TestPlug plug;
  const auto out = BypassImpulses(plug, 1, 2, 100, 100);
  EXPECT_EQ(out[0], Impulse(100, 3 + kLatency, 1.0));
  // With one input, output 1 stays silent; it is not a copy of input 0.
  EXPECT_EQ(out[1], std::vector<double>(100, 0.0));
}

TEST(PassThroughBuffers, ZeroLatencyCopiesAndInPlaceIsSafe)
{
  // MakeConfig with latency 0. Output pointers equal to the input pointers leave the samples as
  // they were.
  TestPlug plug(MakeConfig(kChannelIO, 0));
  std::vector<double> left{1, 2, 3}, right{4, 5, 6};
  double* shared[2] = {left.data(), right.data()};
  plug.PassThroughBuffers(shared, 2, shared, 2, 3);
  EXPECT_EQ(left, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(right, (std::vector<double>{4, 5, 6}));

  TestPlug delayed;
  std::vector<double> samples(70);
  for (int i = 0; i < 70; ++i)
    samples[i] = i + 1.0;
  const std::vector<double> original = samples;
  double* inPlace[1] = {samples.data()};
  // In place with a latency of 64 over 70 frames: frames 0 to 63 become 0, and frame 64 takes the
  // original frame 0, the value 1.
  delayed.PassThroughBuffers(inPlace, 1, inPlace, 1, 70);
  for (int i = 0; i < 70; ++i)
    EXPECT_EQ(samples[i], i < kLatency ? 0.0 : original[i - kLatency]);
}

TEST(PassThroughBuffers, FloatVariantDelaysTheSame)
{
  TestPlug plug;
  std::vector<float> in(130, 0.0f), out(130, -1.0f);
  in[10] = 0.5f;
  const float* inputs[1] = {in.data()};
  float* outputs[2] = {out.data(), nullptr};
  // The second output is null here and is skipped. The impulse at frame 10 comes out at frame 74,
  // which falls in the second 65-frame call at offset 9.
  plug.PassThroughBuffers(inputs, 1, outputs, 2, 65);
  plug.PassThroughBuffers(std::vector<const float*>{in.data() + 65}.data(), 1,
                          std::vector<float*>{out.data() + 65}.data(), 1, 65);
  for (int i = 0; i < 130; ++i)
    EXPECT_EQ(out[i], i == 10 + kLatency ? 0.5f : 0.0f) << "frame " << i;
}

// The bypass delay is fed while the plug-in processes, so engaging the bypass after a long run of
// processing starts with the last 64 input frames, not with audio from an earlier bypass.
TEST(PassThroughBuffers, EngagingAfterProcessingStartsWithTheLatestInput)
{
  TestPlug plug;
  plug.SetupProcessing(48000.0, 100);
  std::vector<double> earlier(kLatency, 9.0);
  std::vector<double> discard(kLatency);
  const double* earlierIn[1] = {earlier.data()};
  double* discardOut[1] = {discard.data()};
  // This pre-fills the delay with 9.0, which must not reappear after the processing below.
  plug.PassThroughBuffers(earlierIn, 1, discardOut, 1, kLatency);

  std::vector<double> ramp(1000);
  for (int i = 0; i < 1000; ++i)
    ramp[i] = i + 1.0;
  std::vector<double> processed(1000);
  for (int start = 0; start < 1000; start += 250)
  {
    const double* in[1] = {ramp.data() + start};
    double* out[1] = {processed.data() + start};
    plug.ProcessBuffers(in, 1, out, 1, 250);
  }

  std::vector<double> silence(kLatency, 0.0), bypassed(kLatency, -1.0);
  const double* silenceIn[1] = {silence.data()};
  double* bypassedOut[1] = {bypassed.data()};
  // Expected bypass output runs from ramp[936] = 937 up to ramp[999] = 1000.
  plug.PassThroughBuffers(silenceIn, 1, bypassedOut, 1, kLatency);
  for (int i = 0; i < kLatency; ++i)
    EXPECT_EQ(bypassed[i], ramp[1000 - kLatency + i]) << "frame " << i;
}

TEST(PassThroughBuffers, ProcessedBlocksShorterThanTheLatencyKeepTheDelayAligned)
{
  TestPlug plug;
  std::vector<double> ramp(100);
  for (int i = 0; i < 100; ++i)
    ramp[i] = i + 1.0;
  std::vector<float> rampFloat(ramp.begin(), ramp.end());
  std::vector<float> out(100);
  // These float blocks of 9 frames are shorter than the 64-frame delay, and no SetupProcessing
  // call comes first.
  for (int start = 0; start < 90; start += 9)  // 90 frames in float blocks of 9
  {
    const float* in[1] = {rampFloat.data() + start};
    float* o[1] = {out.data() + start};
    plug.ProcessBuffers(in, 1, o, 1, 9);
  }
  std::vector<double> bypassed(10);
  const double* in[1] = {ramp.data() + 90};
  double* o[1] = {bypassed.data()};
  plug.PassThroughBuffers(in, 1, o, 1, 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(bypassed[i], ramp[90 + i - kLatency]) << "frame " << i;
}
