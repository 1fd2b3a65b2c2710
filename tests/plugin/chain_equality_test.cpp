// The chain on every instruction set this processor has, forced in turn, against the plain
// reference chain (ReferenceChain.h), bit for bit: outputs and the meter, at the six listed rates
// and two unlisted ones, in host blocks of 1 to 4096 frames, mono and stereo with a sidechain, in
// 64- and 32-bit samples, with parameter changes between blocks and a reset in mid-signal that
// also changes the rate. Between blocks is where every host delivers its changes (a VST3 host's
// queues are applied before the block), so the plug-in reading its per-frame values once per slice
// must give the bits of the reference reading them every frame. The input runs through program-like and awkward material: tones, noise,
// silence into which everything rings out, subnormal noise, signed zeros, huge impulses and
// non-finite samples.

#include "PluginHarness.h"
#include "ReferenceChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace plugtest;

// Forces the instruction set of a plug-in's kernels; OnReset applies it.
struct ZentrelInstructionSetProbe
{
  static void Force(Zentrel& plug, InstructionSet set) { plug.mInstructionSet = set; }
};

namespace
{

std::uint64_t BitsOf(double x)
{
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

struct Scenario
{
  double rate;
  double restartRate;  // the rate of the reset in mid-signal
  int hostBlock;
  int channels;        // 1: mono in and out, no sidechain; 2: stereo with a stereo sidechain
  bool singlePrecision;

  std::string Name() const
  {
    return std::to_string(static_cast<int>(rate)) + " Hz then " + std::to_string(static_cast<int>(restartRate)) +
           " Hz, host blocks of " + std::to_string(hostBlock) + (channels == 1 ? ", mono" : ", stereo") +
           (singlePrecision ? ", 32-bit" : "");
  }
};

int PartitionsAt(double rate) { return ZTLCONV::partitionsFor(static_cast<float>(rate), 64); }

// An input channel over `frames` frames in seven parts.
std::vector<double> Material(int frames, std::uint32_t seed)
{
  const std::vector<double> white = Noise(frames, 1.0, seed);
  std::vector<double> x(static_cast<size_t>(frames));
  const int part = frames / 7 + 1;
  for (int t = 0; t < frames; ++t)
  {
    const double d = t % part;
    const double w = white[static_cast<size_t>(t)];
    double& v = x[static_cast<size_t>(t)];
    switch (t / part)
    {
    case 0: v = 0.9 * std::sin(0.031 * d) * std::exp(-d / 900.0) + 0.1 * std::sin(0.0071 * d); break;
    case 1: v = w; break;
    case 2: v = 0.0; break;  // the response and the recursive stages ring out
    case 3: v = w * (t % 2 == 0 ? 1e-39 : 1e-310); break;
    case 4: v = w < 0.0 ? -0.0 : 0.0; break;
    case 5: v = t % 97 == 0 ? std::copysign(1e30, w) : (t % 211 == 0 ? std::copysign(1e300, w) : 0.3 * w); break;
    default:
    {
      const double awkward[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max()};
      v = t % 53 == 0 ? awkward[(t / 53) % 5] : 0.5 * w;
      break;
    }
    }
  }
  return x;
}

// Settings applied at the first block boundary at or after their frame, as a fraction of the run.
struct Change
{
  double at;
  std::vector<std::pair<int, double>> values;
};

const Change kChanges[] = {
  {0.0, {}},
  {0.08, {{kInputGain, 0}, {kThreshold, 7.5}, {kOutput, 10}, {kTimeConstant, 1}}},
  {0.17, {{kTimeConstant, 5}, {kSidechainFilter, 300}, {kDCThreshold, 0}, {kMix, 70}}},
  {0.26, {{kExternalSidechain, 1}, {kSidechainFilter, 0}, {kThreshold, 10}}},
  {0.33, {{kBypass, 0}, {kInputGain, -96}}},
  {0.41, {{kBypass, 1}, {kExternalSidechain, 0}, {kMix, 50}, {kOutput, -20}, {kTimeConstant, 4}}},
  {0.55, {{kInputGain, -60}, {kSidechainFilter, 1000}, {kThreshold, 2.5}}},
  {0.68, {{kInputGain, -12}, {kMix, 0}, {kTimeConstant, 3}, {kSidechainFilter, 0}}},
  {0.8, {{kMix, 100}, {kDCThreshold, 10}, {kExternalSidechain, 1}, {kSidechainFilter, 40}}},
  {0.9, {{kInputGain, -18}, {kThreshold, 5}, {kExternalSidechain, 0}, {kTimeConstant, 2}, {kOutput, 0}}},
};

// What one run gives: both outputs and the meter after each block.
struct Render
{
  std::vector<double> out[2];
  std::vector<double> meter;
};

// Feeds the run's material in host blocks, applying the changes and the reset at block boundaries.
template <class Apply, class Restart, class Block, class Meter>
Render Run(const Scenario& sc, Apply apply, Restart restart, Block block, Meter meter)
{
  // Long enough on either side of the reset for the convolution's ring to fill and wrap.
  const int restartAt = (PartitionsAt(sc.rate) + 4) * 64 + 21;
  const int frames = restartAt + (PartitionsAt(sc.restartRate) + 4) * 64 + 8;
  std::vector<double> in[4];
  for (int c = 0; c < 4; ++c)
    in[c] = c < (sc.channels == 1 ? 1 : 4) ? Material(frames, 101u + 7u * static_cast<std::uint32_t>(c))
                                           : std::vector<double>(static_cast<size_t>(frames), 0.0);
  if (sc.singlePrecision)
    for (std::vector<double>& channel : in)
      for (double& x : channel)
        x = static_cast<double>(static_cast<float>(x));
  Render r;
  r.out[0].assign(static_cast<size_t>(frames), 0.0);
  r.out[1].assign(static_cast<size_t>(frames), 0.0);
  size_t nextChange = 0;
  bool restarted = false;
  for (int offset = 0; offset < frames; offset += sc.hostBlock)
  {
    const int n = std::min(sc.hostBlock, frames - offset);
    if (!restarted && offset >= restartAt)
    {
      restart(sc.restartRate);
      restarted = true;
    }
    while (nextChange < std::size(kChanges) && kChanges[nextChange].at * frames <= offset)
      apply(kChanges[nextChange++]);
    const double* inputs[4];
    double* outputs[2];
    for (int c = 0; c < 4; ++c)
      inputs[c] = in[c].data() + offset;
    for (int c = 0; c < 2; ++c)
      outputs[c] = r.out[c].data() + offset;
    block(inputs, outputs, n);
    r.meter.push_back(meter());
  }
  return r;
}

Render RenderPlugin(const Scenario& sc, InstructionSet set)
{
  auto plug = MakeInitialized();
  ZentrelInstructionSetProbe::Force(*plug, set);
  plug->SetupProcessing(sc.rate, 4096);
  MeterReading meter(*plug);
  const int nInputs = sc.channels == 1 ? 1 : 4;
  const int nOutputs = sc.channels;
  std::vector<float> in32[4];
  std::vector<float> out32[2];
  const auto block = [&](const double* const* inputs, double* const* outputs, int n) {
    if (!sc.singlePrecision)
    {
      plug->Process(inputs, nInputs, outputs, nOutputs, n);
      return;
    }
    const float* in[4];
    float* out[2];
    for (int c = 0; c < 4; ++c)
    {
      in32[c].assign(inputs[c], inputs[c] + n);
      in[c] = in32[c].data();
    }
    for (int c = 0; c < 2; ++c)
    {
      out32[c].assign(static_cast<size_t>(n), 0.0f);
      out[c] = out32[c].data();
    }
    plug->Process(in, nInputs, out, nOutputs, n);
    for (int c = 0; c < 2; ++c)
      std::copy(out32[c].begin(), out32[c].end(), outputs[c]);
  };
  return Run(
    sc, [&](const Change& change) { for (const auto& [idx, value] : change.values) SetParam(*plug, idx, value); },
    [&](double rate) { plug->SetupProcessing(rate, 4096); }, block, [&] { return meter.Read(); });
}

// The reference fed what ProcessBlock receives: missing channels read zeros, a missing output is
// discarded, 32-bit outputs are rounded to float.
Render RenderReference(const Scenario& sc)
{
  auto plug = MakeInitialized();  // only for the cooked values of the changes
  reference::Chain chain;
  chain.Reset(sc.rate);
  std::vector<double> silence;
  std::vector<double> discard;
  const auto block = [&](const double* const* inputs, double* const* outputs, int n) {
    silence.assign(static_cast<size_t>(n), 0.0);
    discard.assign(static_cast<size_t>(n), 0.0);
    const double* in[4] = {inputs[0], inputs[1], inputs[2], inputs[3]};
    double* out[2] = {outputs[0], outputs[1]};
    if (sc.channels == 1)
    {
      in[1] = in[2] = in[3] = silence.data();
      out[1] = discard.data();
    }
    chain.Process(in, out, n, plug->GetCookedValues());
    if (sc.singlePrecision)
      for (int c = 0; c < sc.channels; ++c)
        for (int i = 0; i < n; ++i)
          out[c][i] = static_cast<double>(static_cast<float>(out[c][i]));
  };
  return Run(
    sc, [&](const Change& change) { for (const auto& [idx, value] : change.values) SetParam(*plug, idx, value); },
    [&](double rate) { chain.Reset(rate); }, block, [&] { return std::clamp(chain.Meter(), 0.0, 1.0); });
}

// The scenarios: every rate in host blocks of 37, every host block size at 48 kHz, mono at two
// rates, 32-bit at one. The reset changes to the next rate of the list.
std::vector<Scenario> Scenarios()
{
  const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 32000.0, 22050.0};
  std::vector<Scenario> scenarios;
  const size_t n = std::size(rates);
  for (size_t r = 0; r < n; ++r)
    scenarios.push_back({rates[r], rates[(r + 1) % n], 37, 2, false});
  for (int hostBlock : {1, 64, 512, 4096})
    scenarios.push_back({48000.0, 48000.0, hostBlock, 2, false});
  scenarios.push_back({44100.0, 96000.0, 512, 1, false});
  scenarios.push_back({384000.0, 384000.0, 37, 1, false});
  scenarios.push_back({48000.0, 44100.0, 512, 2, true});
  return scenarios;
}

const Render& ReferenceFor(const Scenario& sc)
{
  static std::map<std::tuple<double, double, int, int, bool>, Render> cache;
  const auto key = std::make_tuple(sc.rate, sc.restartRate, sc.hostBlock, sc.channels, sc.singlePrecision);
  auto found = cache.find(key);
  if (found == cache.end())
    found = cache.emplace(key, RenderReference(sc)).first;
  return found->second;
}

// Index of the first sample whose bits differ, or -1.
long FirstDifference(const std::vector<double>& actual, const std::vector<double>& expected)
{
  for (size_t i = 0; i < actual.size(); ++i)
    if (BitsOf(actual[i]) != BitsOf(expected[i]))
      return static_cast<long>(i);
  return -1;
}

class ZentrelChainEquality : public ::testing::TestWithParam<InstructionSet>
{
protected:
  void SetUp() override
  {
    if (!instructionSetAvailable(GetParam()))
      GTEST_SKIP() << instructionSetName(GetParam()) << " is not available on this processor";
  }
};
} // namespace

TEST_P(ZentrelChainEquality, EveryScenarioGivesTheReferenceBits)
{
  for (const Scenario& sc : Scenarios())
  {
    SCOPED_TRACE(sc.Name());
    const Render& expected = ReferenceFor(sc);
    const Render actual = RenderPlugin(sc, GetParam());
    for (int c = 0; c < sc.channels; ++c)
    {
      const long at = FirstDifference(actual.out[c], expected.out[c]);
      ASSERT_EQ(at, -1) << "channel " << c << " frame " << at << ": " << actual.out[c][static_cast<size_t>(at)]
                        << " where " << expected.out[c][static_cast<size_t>(at)];
    }
    ASSERT_EQ(FirstDifference(actual.meter, expected.meter), -1) << "meter after a block";
  }
}

INSTANTIATE_TEST_SUITE_P(InstructionSets, ZentrelChainEquality,
                         ::testing::Values(InstructionSet::scalar, InstructionSet::sse2, InstructionSet::avx2,
                                           InstructionSet::avx512),
                         [](const ::testing::TestParamInfo<InstructionSet>& info) {
                           return std::string(instructionSetName(info.param));
                         });
