#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "StereoConvolution.h"
#include "ZTLCONV.h"
#include "conv_test_support.h"
#include "reference_convolution.h"

// Every kernel, forced in turn, against the plain reference: the same bits on
// every output sample.
namespace
{
constexpr int kBlock = 64;
const float kRates[] = {44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f, 384000.0f, 32000.0f, 22050.0f};
const std::size_t kHostBlocks[] = {1, 37, 64, 512, 4096};

std::uint32_t bitsOf(float x)
{
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}


// Index of the first sample whose bits differ, or -1.
long firstDifference(const std::vector<float>& actual, const std::vector<float>& expected)
{
  if (actual.size() != expected.size())
    return 0;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (bitsOf(actual[i]) != bitsOf(expected[i]))
      return static_cast<long>(i);
  return -1;
}

// Program-like material long enough for the ring to fill and wrap, in six
// equal parts: decaying tones, noise, exact silence into which the response
// rings out, subnormal noise, signed zeros, and huge impulses over noise.
std::vector<float> testSignal(int partitions, std::uint32_t seed)
{
  const std::size_t part = static_cast<std::size_t>(partitions + 4) * kBlock / 6 + 1;
  const std::vector<float> white = noise(6 * part, seed);
  std::vector<float> signal(6 * part);
  for (std::size_t t = 0; t < signal.size(); ++t)
  {
    const double d = static_cast<double>(t % part);
    switch (t / part)
    {
    case 0:
      signal[t] = static_cast<float>(0.7 * std::sin(0.031 * d) * std::exp(-d / 300.0) + 0.2 * std::sin(0.0071 * d));
      break;
    case 1:
      signal[t] = white[t];
      break;
    case 2:
      signal[t] = 0.0f;
      break;
    case 3:
      signal[t] = white[t] * 1e-39f;
      break;
    case 4:
      signal[t] = white[t] < 0.0f ? -0.0f : 0.0f;
      break;
    default:
      signal[t] = t % 97 == 0 ? (white[t] < 0.0f ? -1e30f : 1e30f) : white[t];
      break;
    }
  }
  return signal;
}

// A run of one or two channels: prepared at `rate`, fed the test signal, then
// prepared again at `restartRate` in the middle of a block and fed a second
// test signal.
struct Scenario
{
  float rate;
  float restartRate;
};

int partitionsAt(float rate)
{
  ZTLCONV conv;
  conv.prepare(rate, kBlock, InstructionSet::scalar);
  return conv.numPartitions;
}

struct Expected
{
  std::vector<std::vector<float>> inputs;
  std::size_t restartAt;
  std::vector<std::vector<float>> outputs;
};

template <class Conv, class Prepare>
std::vector<std::vector<float>> runChannels(std::vector<Conv>& channels, const Scenario& run, const Expected& e,
                                            std::size_t hostBlock, Prepare prepare)
{
  for (Conv& conv : channels)
    prepare(conv, run.rate);
  const std::size_t length = e.inputs[0].size();
  std::vector<std::vector<float>> outputs(channels.size(), std::vector<float>(length));
  for (std::size_t start = 0; start < length; start += hostBlock)
  {
    const std::size_t end = std::min(length, start + hostBlock);
    for (std::size_t frame = start; frame < end; ++frame)
    {
      if (frame == e.restartAt)
        for (Conv& conv : channels)
          prepare(conv, run.restartRate);
      for (std::size_t c = 0; c < channels.size(); ++c)
        outputs[c][frame] = channels[c].processSample(e.inputs[c][frame]);
    }
  }
  return outputs;
}

// The inputs and the reference output of a stereo pair, computed once per scenario.
const Expected& expectedFor(const Scenario& run)
{
  static std::map<std::pair<float, float>, Expected> cache;
  auto found = cache.find({run.rate, run.restartRate});
  if (found != cache.end())
    return found->second;
  const int partitions = std::max(partitionsAt(run.rate), partitionsAt(run.restartRate));
  Expected e;
  for (std::uint32_t seed : {11u, 29u})
  {
    std::vector<float> input = testSignal(partitions, seed);
    e.restartAt = input.size() + 21;
    const std::vector<float> after = testSignal(partitions, seed + 100u);
    input.insert(input.end(), after.begin(), after.end());
    e.inputs.push_back(input);
  }
  std::vector<reference::Convolution> channels(2);
  const auto prepare = [](reference::Convolution& conv, float rate) { conv.prepare(rate, kBlock); };
  e.outputs = runChannels(channels, run, e, 512, prepare);
  return cache.emplace(std::make_pair(run.rate, run.restartRate), std::move(e)).first->second;
}

class ConvKernelEquality : public ::testing::TestWithParam<InstructionSet>
{
protected:
  void SetUp() override
  {
    if (!instructionSetAvailable(GetParam()))
      GTEST_SKIP() << instructionSetName(GetParam()) << " is not available on this processor";
  }
};

// Runs check(scenario, expected) at every rate, each restarting at the next
// one in the list, so that every restart also changes the number of partitions.
template <class Check>
void forEachRate(Check check)
{
  const std::size_t rateCount = sizeof kRates / sizeof kRates[0];
  for (std::size_t r = 0; r < rateCount && !::testing::Test::HasFatalFailure(); ++r)
  {
    const Scenario run{kRates[r], kRates[(r + 1) % rateCount]};
    SCOPED_TRACE(::testing::Message() << "rate " << run.rate << ", restart at " << run.restartRate);
    check(run, expectedFor(run));
  }
}

TEST_P(ConvKernelEquality, MonoAndStereoGiveTheReferenceBitsAtEveryRateAndHostBlock)
{
  const InstructionSet kernel = GetParam();
  forEachRate([kernel](const Scenario& run, const Expected& expected) {
    const auto prepare = [kernel](ZTLCONV& conv, float rate) {
      conv.prepare(rate, kBlock, kernel);
      ASSERT_EQ(conv.kernel(), kernel);
    };
    std::vector<ZTLCONV> mono(1);
    const auto monoOut = runChannels(mono, run, expected, 512, prepare);
    ASSERT_EQ(firstDifference(monoOut[0], expected.outputs[0]), -1) << "mono";
    for (std::size_t hostBlock : kHostBlocks)
    {
      SCOPED_TRACE(::testing::Message() << "host blocks of " << hostBlock);
      std::vector<ZTLCONV> stereo(2);
      const auto stereoOut = runChannels(stereo, run, expected, hostBlock, prepare);
      ASSERT_EQ(firstDifference(stereoOut[0], expected.outputs[0]), -1) << "stereo left";
      ASSERT_EQ(firstDifference(stereoOut[1], expected.outputs[1]), -1) << "stereo right";
    }
  });
}

// Both channels in one unit, fed in host blocks through its block interface
// and prepared again at the same frame as the reference.
std::vector<std::vector<float>> runPair(const Scenario& run, const Expected& e, std::size_t hostBlock, InstructionSet kernel)
{
  StereoConvolution pair;
  pair.prepare(run.rate, kBlock, kernel);
  EXPECT_EQ(pair.kernel(), kernel);
  const std::size_t length = e.inputs[0].size();
  std::vector<std::vector<float>> outputs(2, std::vector<float>(length));
  const auto feed = [&](std::size_t from, std::size_t to) {
    pair.process(e.inputs[0].data() + from, e.inputs[1].data() + from, outputs[0].data() + from,
                 outputs[1].data() + from, static_cast<int>(to - from));
  };
  for (std::size_t start = 0; start < length; start += hostBlock)
  {
    const std::size_t end = std::min(length, start + hostBlock);
    std::size_t from = start;
    if (e.restartAt >= start && e.restartAt < end)
    {
      feed(from, e.restartAt);
      pair.prepare(run.restartRate, kBlock, kernel);
      from = e.restartAt;
    }
    feed(from, end);
  }
  return outputs;
}

TEST_P(ConvKernelEquality, StereoUnitGivesTheReferenceBitsAtEveryRateAndHostBlock)
{
  const InstructionSet kernel = GetParam();
  forEachRate([kernel](const Scenario& run, const Expected& expected) {
    for (std::size_t hostBlock : kHostBlocks)
    {
      SCOPED_TRACE(::testing::Message() << "host blocks of " << hostBlock);
      const auto out = runPair(run, expected, hostBlock, kernel);
      ASSERT_EQ(firstDifference(out[0], expected.outputs[0]), -1) << "left";
      ASSERT_EQ(firstDifference(out[1], expected.outputs[1]), -1) << "right";
    }
  });
}

// Transforms too small for a kernel's vectors fall back to a narrower kernel
// and still give the reference bits.
TEST_P(ConvKernelEquality, SmallBlocksFallBackToANarrowerKernelWithTheSameBits)
{
  const InstructionSet kernel = GetParam();
  const std::vector<float> input = testSignal(partitionsAt(48000.0f), 5u);
  for (int block : {1, 2, 4, 8, 16, 256})
  {
    reference::Convolution plain;
    plain.prepare(48000.0f, block);
    ZTLCONV conv;
    conv.prepare(48000.0f, block, kernel);
    std::vector<float> expected(input.size());
    std::vector<float> actual(input.size());
    for (std::size_t t = 0; t < input.size(); ++t)
    {
      expected[t] = plain.processSample(input[t]);
      actual[t] = conv.processSample(input[t]);
    }
    EXPECT_EQ(firstDifference(actual, expected), -1)
      << "block " << block << " on " << instructionSetName(conv.kernel());
    EXPECT_LE(static_cast<int>(conv.kernel()), static_cast<int>(kernel)) << "block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ConvKernelEquality,
                         ::testing::Values(InstructionSet::scalar, InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512),
                         [](const ::testing::TestParamInfo<InstructionSet>& info) {
                           return std::string(instructionSetName(info.param));
                         });

TEST(ConvKernelChoice, AutomaticIsTheWidestAvailable)
{
  InstructionSet widest = InstructionSet::sse2;
  for (InstructionSet k : {InstructionSet::avx2, InstructionSet::avx512})
    if (instructionSetAvailable(k))
      widest = k;
  ZTLCONV conv;
  conv.prepare(48000.0f, kBlock);
  EXPECT_EQ(conv.kernel(), widest);
}

// The static transform against the reference, both directions, at every size
// up to 1024, on values with subnormals, signed zeros and large magnitudes.
TEST(ConvFftBits, EqualTheReferenceTransform)
{
  for (int n = 1; n <= 1024; n *= 2)
    for (bool inverse : {false, true})
    {
      const std::vector<float> values = testSignal(1, static_cast<std::uint32_t>(n));
      std::vector<ZTLCONV::Complex> actual(n);
      reference::Spectrum expected(n);
      for (int i = 0; i < n; ++i)
      {
        // Values from all over the test signal, so that every kind of value occurs.
        const std::size_t at = (static_cast<std::size_t>(i) * 7919u) % (values.size() - 1);
        actual[i] = ZTLCONV::Complex{values[at], values[at + 1]};
        expected[i] = reference::Complex{values[at], values[at + 1]};
      }
      ZTLCONV::fft(actual, inverse);
      reference::fft(expected, inverse);
      for (int i = 0; i < n; ++i)
      {
        ASSERT_EQ(bitsOf(actual[i].re), bitsOf(expected[i].re)) << "n " << n << " inverse " << inverse << " bin " << i;
        ASSERT_EQ(bitsOf(actual[i].im), bitsOf(expected[i].im)) << "n " << n << " inverse " << inverse << " bin " << i;
      }
    }
}

// The inverse scales by 1/n in place of dividing by n. For n a power of two
// both are the same correctly rounded real number; here that is checked on a
// sweep of every exponent and sign with many mantissas each, and on the values
// at the edges (zeros, subnormals, the largest finite, infinities, NaN).
TEST(ConvFftScaling, MultiplyingByOneOverNEqualsDividingByN)
{
  std::vector<float> values = {0.0f,
                               -0.0f,
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               -std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 997u)
  {
    const std::uint32_t b = static_cast<std::uint32_t>(bits);
    float x;
    std::memcpy(&x, &b, sizeof x);
    values.push_back(x);
  }
  for (int n = 2; n <= 1 << 16; n *= 2)
  {
    // Opaque to the compiler, which would otherwise turn the division into the multiplication.
    volatile float divisor = static_cast<float>(n);
    const float scale = 1.0f / static_cast<float>(n);
    for (float x : values)
    {
      const float divided = x / divisor;
      const float multiplied = x * scale;
      ASSERT_EQ(bitsOf(multiplied), bitsOf(divided)) << "x bits " << bitsOf(x) << ", n " << n;
    }
  }
}
} // namespace
