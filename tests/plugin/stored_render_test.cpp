/*
 * Renders each stored case through the chain at block sizes 1, 100 and 512 and compares every
 * sample exactly with the stored output, so block splitting cannot change a result. A second test
 * checks the stored left channels themselves: silence for the first 64 frames, sound at frame 64,
 * and each case different from every earlier one.
 */
#include "ChainRender.h"
#include "StoredRenders.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chainrenders;

namespace
{
// Gathers one stored channel of a case into a vector so whole channels can be compared with
// EXPECT_NE.
std::vector<double> StoredChannel(int caseIdx, int channel)
{
  std::vector<double> samples;
  for (int frame = 0; frame < kFrames; ++frame)
    samples.push_back(Stored(caseIdx, channel, frame));
  return samples;
}
} // namespace

TEST(ZentrelStoredRenders, EachCaseRendersBitForBitInAnyBlockSize)
{
  for (int caseIdx = 0; caseIdx < kNumCases; ++caseIdx)
    for (int blockSize : {1, 100, 512})
    {
      SCOPED_TRACE(testing::Message() << kCases[caseIdx].name << ", blocks of " << blockSize);
      const Output out = Render(kCases[caseIdx], blockSize);
      for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < kFrames; ++frame)
        {
          ASSERT_EQ(out[static_cast<size_t>(channel)][static_cast<size_t>(frame)], Stored(caseIdx, channel, frame))
            << "channel " << channel << " frame " << frame;
        }
    }
}

TEST(ZentrelStoredRenders, EachCaseSoundsDifferentAfterTheLatency)
{
  for (int caseIdx = 0; caseIdx < kNumCases; ++caseIdx)
  {
    SCOPED_TRACE(kCases[caseIdx].name);
    const std::vector<double> left = StoredChannel(caseIdx, 0);
    for (int frame = 0; frame < 64; ++frame)
      ASSERT_EQ(left[static_cast<size_t>(frame)], 0.0);
    EXPECT_NE(left[64], 0.0);
    for (int other = 0; other < caseIdx; ++other)
      EXPECT_NE(left, StoredChannel(other, 0)) << kCases[other].name;
  }
}
