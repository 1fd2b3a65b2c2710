#include "TestPlug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace testplug;

namespace
{
constexpr int kLatency = 64;

// Runs an impulse on every input channel (channel c at frame 3 + c) through the
// host bypass in blocks of blockSize, and returns the outputs.
std::vector<std::vector<double>> BypassImpulses(TestPlug& plug, int nInputs, int nOutputs, int nFrames, int blockSize)
{
  std::vector<std::vector<double>> in(nInputs, std::vector<double>(nFrames, 0.0));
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
    plug.PassThroughBuffers(inputs.data(), nInputs, outputs.data(), nOutputs, n);
  }
  return out;
}

std::vector<double> Impulse(int nFrames, int at, double height)
{
  std::vector<double> v(nFrames, 0.0);
  if (at < nFrames)
    v[at] = height;
  return v;
}
} // namespace

TEST(PassThroughBuffers, MainInputsReachTheOutputsDelayedByTheLatency)
{
  TestPlug plug;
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
  EXPECT_EQ(out[1], std::vector<double>(100, 0.0));
}

TEST(PassThroughBuffers, ZeroLatencyCopiesAndInPlaceIsSafe)
{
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
  plug.PassThroughBuffers(inputs, 1, outputs, 2, 65);
  plug.PassThroughBuffers(std::vector<const float*>{in.data() + 65}.data(), 1,
                          std::vector<float*>{out.data() + 65}.data(), 1, 65);
  for (int i = 0; i < 130; ++i)
    EXPECT_EQ(out[i], i == 10 + kLatency ? 0.5f : 0.0f) << "frame " << i;
}
