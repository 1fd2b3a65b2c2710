/*
 * Checks that once prepare has run, feeding samples through ZTLCONV one at a time, or through
 * StereoConvolution in blocks, makes no heap allocation or free. It covers every instruction set
 * this processor supports, at three rates. The input and output vectors are built before the
 * counted region, so only calls made by the convolution itself are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "HeapCallCounter.h"
#include "StereoConvolution.h"
#include "ZTLCONV.h"
#include "conv_test_support.h"

namespace
{
// Enough samples for many block steps and for the ring to wrap.
TEST(ConvAllocation, ProcessingAfterPrepareMakesNoHeapCalls)
{
  for (InstructionSet kernel : {InstructionSet::scalar, InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512})
  {
    // Kernels the processor lacks are skipped rather than failed.
    if (!instructionSetAvailable(kernel))
      continue;
    // The rates give different partition counts, so ring sizes vary between runs.
    for (float rate : {44100.0f, 384000.0f, 32000.0f})
    {
      ZTLCONV conv;
      conv.prepare(rate, 64, kernel);
      // The signal is numPartitions + 3 blocks plus 17 samples. That is more blocks than ring
      // slots, so the head wraps, and the run ends partway through a block.
      const std::vector<float> input = noise(static_cast<std::size_t>(conv.numPartitions + 3) * 64 + 17);
      std::vector<float> output(input.size());
      // Only heap calls made while the lambda runs are counted.
      const heapcount::HeapCalls calls = heapcount::During([&] {
        for (std::size_t t = 0; t < input.size(); ++t)
          output[t] = conv.processSample(input[t]);
      });
      EXPECT_EQ(calls.allocations, 0) << "rate " << rate << ", kernel " << static_cast<int>(kernel);
      EXPECT_EQ(calls.frees, 0) << "rate " << rate << ", kernel " << static_cast<int>(kernel);
    }
  }
}
TEST(ConvAllocation, StereoProcessingAfterPrepareMakesNoHeapCalls)
{
  for (InstructionSet kernel : {InstructionSet::scalar, InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512})
  {
    if (!instructionSetAvailable(kernel))
      continue;
    for (float rate : {44100.0f, 384000.0f, 32000.0f})
    {
      StereoConvolution pair;
      pair.prepare(rate, 64, kernel);
      const std::vector<float> left = noise(static_cast<std::size_t>(pair.numPartitions() + 3) * 64 + 17, 1u);
      const std::vector<float> right = noise(left.size(), 2u);
      std::vector<float> outLeft(left.size());
      std::vector<float> outRight(left.size());
      const heapcount::HeapCalls calls = heapcount::During([&] {
        // Chunks of 37 frames do not divide the 64-frame block, so many calls cross a block
        // boundary mid-chunk.
        for (std::size_t t = 0; t < left.size(); t += 37)
        {
          const int n = static_cast<int>(std::min<std::size_t>(37, left.size() - t));
          pair.process(left.data() + t, right.data() + t, outLeft.data() + t, outRight.data() + t, n);
        }
      });
      EXPECT_EQ(calls.allocations, 0) << "rate " << rate << ", kernel " << static_cast<int>(kernel);
      EXPECT_EQ(calls.frees, 0) << "rate " << rate << ", kernel " << static_cast<int>(kernel);
    }
  }
}
} // namespace
