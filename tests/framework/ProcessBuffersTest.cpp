/*
 * Tests Process, which hands host buffers to ProcessBlock in slices no longer than the block size
 * set by SetupProcessing. It attaches channels by index up to the plug-in's channel counts.
 * Missing or null inputs read zeros, and null or absent outputs go to a discard buffer separate
 * from the zero inputs. Float samples are converted to double and back, while double buffers are
 * passed through directly. The MixingPlug fixture installs MixInputs, which marks every input
 * channel in the outputs. TestPlug records the slice sizes and the last channel pointers, so tests
 * can check both samples and buffer identity.
 */
#include "TestPlug.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testplug;

namespace
{
constexpr int kFrames = 8;

// out0 = in0 + 10 in1 + 100 in2 + 1000 in3, out1 = in0 - in1: every input
// channel leaves a distinct trace, and each frame reads all inputs before writing.
void MixInputs(double** in, double** out, int nFrames)
{
  for (int i = 0; i < nFrames; ++i)
  {
    // All four inputs are read before either output is written, so the mix stays correct when an
    // output aliases input 0 or 1.
    const double a = in[0][i], b = in[1][i], c = in[2][i], d = in[3][i];
    out[0][i] = a + 10.0 * b + 100.0 * c + 1000.0 * d;
    out[1][i] = a - b;
  }
}

struct Channels
{
  explicit Channels(int n, double base) : data(n, std::vector<double>(kFrames))
  {
    for (int c = 0; c < n; ++c)
      for (int i = 0; i < kFrames; ++i)
        data[c][i] = base + c + 0.125 * i;
    for (auto& channel : data)
      ptrs.push_back(channel.data());
  }
  std::vector<std::vector<double>> data;
  std::vector<double*> ptrs;
};

struct MixingPlug : ::testing::Test
{
  MixingPlug()
  {
    plug.block = MixInputs;
    // With a block size equal to kFrames, an 8-frame Process runs as a single ProcessBlock call.
    plug.SetupProcessing(48000.0, kFrames);
  }
  TestPlug plug;
};
} // namespace

TEST_F(MixingPlug, AllChannelsAttachedByIndex)
{
  Channels in(4, 1.0), out(2, -7.0);
  plug.Process(in.ptrs.data(), 4, out.ptrs.data(), 2, kFrames);
  for (int i = 0; i < kFrames; ++i)
  {
    EXPECT_EQ(out.data[0][i], in.data[0][i] + 10 * in.data[1][i] + 100 * in.data[2][i] + 1000 * in.data[3][i]);
    EXPECT_EQ(out.data[1][i], in.data[0][i] - in.data[1][i]);
  }
  EXPECT_EQ(plug.lastInputs[2], in.ptrs[2]) << "double samples are processed in the host's buffers";
}

TEST_F(MixingPlug, MissingAndNullInputsReadZeros)
{
  Channels in(4, 1.0), out(2, -7.0);
  // Inputs 1 and 3 read zeros, so output 0 reduces to in0 + 100 in2.
  const double* withNulls[4] = {in.ptrs[0], nullptr, in.ptrs[2], nullptr};
  plug.Process(withNulls, 4, out.ptrs.data(), 2, kFrames);
  for (int i = 0; i < kFrames; ++i)
    EXPECT_EQ(out.data[0][i], in.data[0][i] + 100 * in.data[2][i]);

  // With only one host input, b is 0, so output 1 equals input 0.
  plug.Process(in.ptrs.data(), 1, out.ptrs.data(), 2, kFrames);  // mono host: inputs 1..3 missing
  for (int i = 0; i < kFrames; ++i)
  {
    EXPECT_EQ(out.data[0][i], in.data[0][i]);
    EXPECT_EQ(out.data[1][i], in.data[0][i]);
  }
}

TEST_F(MixingPlug, DiscardedOutputsNeverLeakIntoSilentInputs)
{
  // Block 1: the plug-in writes into the discarded output 1; block 2 must still read silence on input 1.
  Channels in(1, 3.0), out(1, 0.0);
  // In the first call MixInputs writes in0 into the discarded output 1. If that buffer were the
  // zero input, the second call would read in0 on input 1, and output 0 would become in0 + 10 in0.
  plug.Process(in.ptrs.data(), 1, out.ptrs.data(), 1, kFrames);
  plug.Process(in.ptrs.data(), 1, out.ptrs.data(), 1, kFrames);
  for (int i = 0; i < kFrames; ++i)
    EXPECT_EQ(out.data[0][i], in.data[0][i]);
  EXPECT_NE(plug.lastOutputs[1], plug.lastInputs[1]) << "discard scratch is not the zero input scratch";
}

TEST_F(MixingPlug, NullOutputIsDiscardedAndTheRestIsWritten)
{
  Channels in(2, 1.0), out(2, -7.0);
  double* outputs[2] = {nullptr, out.ptrs[1]};
  plug.Process(in.ptrs.data(), 2, outputs, 2, kFrames);
  for (int i = 0; i < kFrames; ++i)
  {
    // Channels(2, -7.0) filled channel 0 with -7 + 0.125 i, and a null output leaves it as it was.
    EXPECT_EQ(out.data[0][i], -7.0 + 0.125 * i) << "untouched";
    EXPECT_EQ(out.data[1][i], in.data[0][i] - in.data[1][i]);
  }
}

TEST_F(MixingPlug, InPlaceEqualsSeparateBuffers)
{
  Channels separateIn(4, 2.0), separateOut(2, 0.0), shared(4, 2.0);
  plug.Process(separateIn.ptrs.data(), 4, separateOut.ptrs.data(), 2, kFrames);
  // Here output 0 aliases input 0 and output 1 aliases input 1.
  plug.Process(shared.ptrs.data(), 4, shared.ptrs.data(), 2, kFrames);
  EXPECT_EQ(shared.data[0], separateOut.data[0]);
  EXPECT_EQ(shared.data[1], separateOut.data[1]);
}

TEST_F(MixingPlug, FloatSamplesAreConvertedInAndOut)
{
  std::vector<std::vector<float>> in(2, std::vector<float>(kFrames)), out(2, std::vector<float>(kFrames));
  for (int i = 0; i < kFrames; ++i)
  {
    in[0][i] = 0.1f * i;
    in[1][i] = -0.3f;
  }
  const float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  plug.Process(inputs, 2, outputs, 2, kFrames);
  for (int i = 0; i < kFrames; ++i)
  {
    // The floats are widened, mixed in double, and narrowed once at the end, which the
    // expectations reproduce.
    const double a = in[0][i], b = in[1][i];
    EXPECT_EQ(out[0][i], static_cast<float>(a + 10.0 * b));
    EXPECT_EQ(out[1][i], static_cast<float>(a - b));
  }

  // In place: the outputs overwrite the inputs only after the block.
  float* shared[2] = {in[0].data(), in[1].data()};
  plug.Process(inputs, 2, shared, 2, kFrames);
  // The in arrays still held the first call's samples when this call started, so a correct
  // in-place run reproduces out exactly.
  EXPECT_EQ(in, out);
}

TEST(ProcessBuffers, LongBlocksRunAsSlicesNoLongerThanTheBlockSize)
{
  TestPlug plug;
  // With a block size of 16, a 40-frame call is cut into 16, 16 and 8 frames.
  plug.SetupProcessing(44100.0, 16);
  double counter = 0.0;
  // counter keeps counting across slices, so output[i] = 0.5 + i only holds if the slices run in
  // order and cover consecutive frames.
  plug.block = [&counter](double** in, double** out, int nFrames) {
    for (int i = 0; i < nFrames; ++i)
      out[0][i] = in[0][i] + counter++;
  };
  std::vector<double> input(40, 0.5), output(40, 0.0);
  const double* inputs[1] = {input.data()};
  double* outputs[1] = {output.data()};
  plug.Process(inputs, 1, outputs, 1, 40);
  EXPECT_EQ(plug.blockSizes, (std::vector<int>{16, 16, 8}));
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(output[i], 0.5 + i);

  std::vector<float> inputF(40, 0.5f), outputF(40, 0.0f);
  const float* inputsF[1] = {inputF.data()};
  float* outputsF[1] = {outputF.data()};
  // Resetting both counter and blockSizes lets the float path be checked against the same numbers.
  counter = 0.0;
  plug.blockSizes.clear();
  plug.Process(inputsF, 1, outputsF, 1, 40);
  EXPECT_EQ(plug.blockSizes, (std::vector<int>{16, 16, 8}));
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(outputF[i], 0.5f + i);
}

TEST(ProcessBuffers, ZeroFramesStillCallProcessBlock)
{
  TestPlug plug;
  plug.SetupProcessing(48000.0, 64);
  // With no channels, null arrays and zero frames, ProcessBlock is still called once per sample
  // type.
  plug.Process(static_cast<const double* const*>(nullptr), 0, static_cast<double* const*>(nullptr), 0, 0);
  plug.Process(static_cast<const float* const*>(nullptr), 0, static_cast<float* const*>(nullptr), 0, 0);
  EXPECT_EQ(plug.blockSizes, (std::vector<int>{0, 0}));
  // The block still receives four input pointers and every output pointer, none of them null, even
  // though the host passed no channels.
  ASSERT_EQ(plug.lastInputs.size(), 4u);
  for (double* p : plug.lastInputs)
    EXPECT_NE(p, nullptr);
  for (double* p : plug.lastOutputs)
    EXPECT_NE(p, nullptr);
}
