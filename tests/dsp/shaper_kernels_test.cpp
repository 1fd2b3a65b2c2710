#include "ZTLHARM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// Every instruction set's waveshaper kernels, forced in turn, against the
// shaper's per-sample definition, bit for bit. The exhaustive check over all
// 2^32 floats is a tool (tools/shaper); this covers the cases that matter in
// every build: the values at the ends of the range, the inputs whose rounding
// the kernels leave to the plain tangent, and every length of a block's tail.
namespace
{
constexpr double kDrive = 0.095;

template <class T>
std::uint64_t bitsOf(T x)
{
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof x);
  return bits;
}


// Tangent arguments: zeros, subnormals, the smallest normal, the run near 3.5e-4
// where tanh lies so close to a rounding boundary that the kernels defer to the
// plain tangent, values through the curve, the point above 9 where the tangent
// rounds to 1, the largest float, infinities and NaN; each with both signs.
std::vector<float> tangentArguments()
{
  const float special[] = {0.0f,
                           std::numeric_limits<float>::denorm_min(),
                           1e-39f,
                           std::numeric_limits<float>::min(),
                           2.98023259e-08f,
                           0.000352109142f,
                           0.000352109171f,
                           0.0003521092f,
                           0.000352109433f,
                           0.0095f,
                           0.1f,
                           0.2688f,
                           0.5f,
                           1.0f,
                           3.0f,
                           9.0f,
                           9.01091f,
                           9.1f,
                           20.0f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  std::vector<float> arguments;
  for (float value : special)
  {
    arguments.push_back(value);
    arguments.push_back(-value);
  }
  // A sweep of every exponent from 2^-30 to 2^5, 257 mantissas each.
  for (float value = std::ldexp(1.0f, -30); value < 32.0f; value *= 1.0027f)
  {
    arguments.push_back(value);
    arguments.push_back(-value);
  }
  return arguments;
}

// Input samples: the tangent arguments over the drive, and what a host can send.
std::vector<double> samples()
{
  std::vector<double> values = {1e-300, -1e-300, 1e300, -1e300, std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min()};
  for (float a : tangentArguments())
    values.push_back(static_cast<double>(a) / kDrive);
  return values;
}

class ShaperKernelBits : public ::testing::TestWithParam<InstructionSet>
{
protected:
  void SetUp() override
  {
    if (!instructionSetAvailable(GetParam()))
      GTEST_SKIP() << instructionSetName(GetParam()) << " is not available on this processor";
  }
};

TEST_P(ShaperKernelBits, TangentIsThePlainTangent)
{
  const ShaperKernels& kernels = shaperKernelsFor(GetParam());
  ASSERT_EQ(kernels.set, GetParam());
  const std::vector<float> a = tangentArguments();
  std::vector<float> t(a.size());
  kernels.tangent(a.data(), t.data(), static_cast<int>(a.size()));
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_EQ(bitsOf(t[i]), bitsOf(ZTLHARM::tangent(a[i]))) << "a = " << a[i];
}

TEST_P(ShaperKernelBits, ShapeIsTheSampleDefinitionForEveryBlockLength)
{
  ZTLHARM harm;
  harm.useInstructionSet(GetParam());
  ASSERT_EQ(harm.instructionSet(), GetParam());
  const std::vector<double> input = samples();
  // Lengths 1 to 19 cover every tail of every vector width; offsets move the values through the lanes.
  for (int length = 1; length <= 19; ++length)
    for (std::size_t offset = 0; offset + static_cast<std::size_t>(length) <= input.size(); offset += 7)
    {
      std::vector<double> block(input.begin() + static_cast<std::ptrdiff_t>(offset),
                                input.begin() + static_cast<std::ptrdiff_t>(offset) + length);
      harm.process(block.data(), length, kDrive);
      for (int i = 0; i < length; ++i)
      {
        const double x = input[offset + static_cast<std::size_t>(i)];
        ASSERT_EQ(bitsOf(block[static_cast<std::size_t>(i)]), bitsOf(ZTLHARM::shapeSample(x, kDrive)))
          << "x = " << x << ", block of " << length;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(InstructionSets, ShaperKernelBits,
                         ::testing::Values(InstructionSet::scalar, InstructionSet::sse2, InstructionSet::avx2,
                                           InstructionSet::avx512),
                         [](const ::testing::TestParamInfo<InstructionSet>& info) {
                           return std::string(instructionSetName(info.param));
                         });

TEST(ShaperKernelChoice, AutomaticIsTheWidestAvailable)
{
  InstructionSet widest = InstructionSet::sse2;
  for (InstructionSet set : {InstructionSet::avx2, InstructionSet::avx512})
    if (instructionSetAvailable(set))
      widest = set;
  EXPECT_EQ(ZTLHARM().instructionSet(), widest);
  EXPECT_EQ(shaperKernelsFor(InstructionSet::automatic).set, widest);
}
} // namespace
