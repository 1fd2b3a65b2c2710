#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "GOLDEN_IR.h"
#include "ZTLCONV.h"

namespace
{
constexpr double kPi = 3.141592653589793;

double dftMagnitude(const std::vector<double>& taps, double hz, double rate)
{
  std::complex<double> sum = 0.0;
  for (std::size_t n = 0; n < taps.size(); ++n)
    sum += taps[n] * std::polar(1.0, -2.0 * kPi * hz * static_cast<double>(n) / rate);
  return std::abs(sum);
}

// The taps a prepared convolution applies: an impulse in, the outputs after
// the block delay out, up to the last partition.
std::vector<double> appliedTaps(float sampleRate)
{
  constexpr int kBlock = 64;
  ZTLCONV conv;
  conv.prepare(sampleRate, kBlock);
  std::vector<double> taps;
  for (int frame = 0; frame < kBlock * (conv.numPartitions + 1); ++frame)
  {
    const float y = conv.processSample(frame == 0 ? 1.0f : 0.0f);
    if (frame >= kBlock)
      taps.push_back(y);
  }
  return taps;
}

TEST(ConvResponseGain, AtTheTableRateIsTheTablesOwnResponse)
{
  const std::vector<double> table(GOLDEN_IR, GOLDEN_IR + kGoldenIRLength);
  for (double hz : {0.0, 18.0, 1000.0, 10000.0, 22050.0})
    EXPECT_NEAR(ZTLCONV::responseGain(44100.0f, hz), dftMagnitude(table, hz, 44100.0), 1e-12) << hz << " Hz";
  EXPECT_NEAR(20.0 * std::log10(ZTLCONV::responseGain(44100.0f, 1000.0)), 2.54, 0.1);
}

// Other rates: the gain of exactly the taps that prepare resampled, so that a
// wet gain derived from it compensates what the convolution really does.
TEST(ConvResponseGain, ElsewhereIsTheResponseThatPrepareBuilds)
{
  for (float rate : {48000.0f, 96000.0f, 32000.0f, 61000.0f})
  {
    const std::vector<double> taps = appliedTaps(rate);
    for (double hz : {0.0, 1000.0, 10000.0})
    {
      const double expected = dftMagnitude(taps, hz, rate);
      EXPECT_NEAR(ZTLCONV::responseGain(rate, hz), expected, 1e-5 * expected) << rate << " Hz rate, " << hz << " Hz";
    }
  }
}
} // namespace
