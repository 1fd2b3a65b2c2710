#include <gtest/gtest.h>

#include <vector>

#include "HeapCallCounter.h"
#include "ZTLCONV.h"
#include "conv_test_support.h"

namespace
{
using Kernel = ZTLCONV::Kernel;

// Enough samples for many block steps and for the ring to wrap.
TEST(ConvAllocation, ProcessingAfterPrepareMakesNoHeapCalls)
{
  for (Kernel kernel : {Kernel::scalar, Kernel::sse2, Kernel::avx2, Kernel::avx512})
  {
    if (!ZTLCONV::kernelAvailable(kernel))
      continue;
    for (float rate : {44100.0f, 384000.0f, 32000.0f})
    {
      ZTLCONV conv;
      conv.prepare(rate, 64, kernel);
      const std::vector<float> input = noise(static_cast<std::size_t>(conv.numPartitions + 3) * 64 + 17);
      std::vector<float> output(input.size());
      const heapcount::HeapCalls calls = heapcount::During([&] {
        for (std::size_t t = 0; t < input.size(); ++t)
          output[t] = conv.processSample(input[t]);
      });
      EXPECT_EQ(calls.allocations, 0) << "rate " << rate << ", kernel " << static_cast<int>(kernel);
      EXPECT_EQ(calls.frees, 0) << "rate " << rate << ", kernel " << static_cast<int>(kernel);
    }
  }
}
} // namespace
