/*
 * Checks the chain's audible behaviour at ordinary and extreme settings: latency silence, the dry
 * path at Mix 0 %, gain at 1 kHz per rate, how Threshold, Input Gain, DC Threshold and release
 * shape compression, Bypass, empty and in-place blocks, the meter and the external key. Each test
 * builds a fresh running plug-in, sets parameters with SetParam before any audio, runs Buffers
 * through it in host blocks and compares the result with a DCBlocker model, a delayed copy of the
 * input or RMS levels. Many levels come from SineGainDb, and several tests compare only against
 * the defaults' own result.
 */
#include "PluginHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

using namespace plugtest;

namespace
{
using Apply = std::function<void(Zentrel&)>;

// A named tweak that a test applies to a freshly made plug-in before it processes anything.
struct Setting
{
  const char* name;
  Apply apply;
};

// Output level minus input level, in dB, of a steady sine on both channels (second half of one second).
double SineGainDb(double sampleRate, const Apply& apply, double amplitude = 0.1, double hz = 1000.0)
{
  // Measures only the second half of one second, so the 64-frame latency and the attack fall
  // outside the window: at 44100 Hz, RmsDb covers frames 22050 to 44099. Both channels get the
  // same tone.
  auto plug = MakeRunning(sampleRate);
  apply(*plug);
  const int frames = static_cast<int>(sampleRate);
  Buffers buffers(frames);
  buffers.in[0] = Sine(frames, amplitude, hz, sampleRate);
  buffers.in[1] = buffers.in[0];
  buffers.ProcessAll(*plug);
  return RmsDb(buffers.out[0], frames / 2) - RmsDb(buffers.in[0], frames / 2);
}
} // namespace

TEST(ZentrelChain, FirstSixtyFourFramesAreSilent)
{
  // Settings chosen to cover the mix, output, input gain, threshold, key, release, DC threshold
  // and Bypass paths, each of which must stay silent for the first 64 frames.
  const Setting settings[] = {
    {"defaults", [](Zentrel&) {}},
    {"mix 0", [](Zentrel& p) { SetParam(p, kMix, 0); }},
    {"mix 50, output +20", [](Zentrel& p) { SetParam(p, kMix, 50); SetParam(p, kOutput, 20); }},
    {"input gain 0 dB, threshold 10", [](Zentrel& p) { SetParam(p, kInputGain, 0); SetParam(p, kThreshold, 10); }},
    {"input gain -96 dB", [](Zentrel& p) { SetParam(p, kInputGain, -96); }},
    {"external key, filter 500", [](Zentrel& p) { SetParam(p, kExternalSidechain, 1); SetParam(p, kSidechainFilter, 500); }},
    {"auto release, DC threshold 0", [](Zentrel& p) { SetParam(p, kTimeConstant, 5); SetParam(p, kDCThreshold, 0); }},
    {"bypass 0", [](Zentrel& p) { SetParam(p, kBypass, 0); }},
  };
  struct Input
  {
    const char* name;
    double amplitude;
  };
  // The 1e6 and 1e300 amplitudes check that even huge input cannot leak into the latency period.
  const Input inputs[] = {{"noise", 1.0}, {"loud noise", 1e6}, {"extreme noise", 1e300}};
  for (const Setting& setting : settings)
    for (const Input& input : inputs)
      for (double rate : {44100.0, 96000.0})
      {
        SCOPED_TRACE(std::string(setting.name) + ", " + input.name + ", " + std::to_string(rate));
        auto plug = MakeRunning(rate);
        setting.apply(*plug);
        Buffers buffers(128);
        for (int c = 0; c < 4; ++c)
          buffers.in[static_cast<size_t>(c)] = Noise(128, input.amplitude, 11u + static_cast<std::uint32_t>(c));
        // Blocks of 23 frames put the 64-frame boundary inside a block (64 = 2 × 23 + 18), so the
        // silence must be cut by frame, not by block.
        buffers.ProcessAll(*plug, 23);
        for (int c = 0; c < 2; ++c)
        {
          for (int i = 0; i < 64; ++i)
            ASSERT_EQ(buffers.out[static_cast<size_t>(c)][static_cast<size_t>(i)], 0.0) << "channel " << c << " frame " << i;
        }
        // Only the unit-amplitude noise is required to sound at frame 64; the huge inputs are
        // checked for silence alone.
        if (input.amplitude == 1.0)
        {
          EXPECT_NE(buffers.out[0][64], 0.0) << "the processed response begins at frame 64";
        }
      }
}

TEST(ZentrelChain, MixZeroGivesTheDryInputDelayedThroughTheDCBlocker)
{
  for (double rate : {44100.0, 48000.0, 32000.0})
  {
    SCOPED_TRACE(rate);
    auto plug = MakeRunning(rate);
    SetParam(*plug, kMix, 0);
    Buffers buffers = Buffers::StereoNoise(3000, 0.9, 0.4, 3);
    // Blocks of 173 frames are not a multiple of 64, so block edges and the delay wrap fall at
    // different frames.
    buffers.ProcessAll(*plug, 173);
    for (int c = 0; c < 2; ++c)
    {
      // A fresh blocker per channel, fed float samples and widened back, because the comparison
      // below is exact and must round as the chain does.
      DCBlocker blocker;
      blocker.prepare(static_cast<float>(rate));
      const std::vector<double>& x = buffers.in[static_cast<size_t>(c)];
      for (size_t i = 0; i < x.size(); ++i)
      {
        // Before frame 64 the dry delay has nothing stored yet, so the model feeds zeros.
        const double dry = i < 64 ? 0.0 : x[i - 64];
        const double expected = static_cast<double>(blocker.process(static_cast<float>(dry)));
        ASSERT_EQ(buffers.out[static_cast<size_t>(c)][i], expected) << "channel " << c << " frame " << i;
      }
    }
  }
}

// Covers both listed rates and ones like 8000 and 176400 Hz; each must land within 0.25 dB of
// unity.
TEST(ZentrelChain, OneKilohertzPassesAtUnityAtEverySampleRate)
{
  // The rate gains bring the wet path close to 0 dB at 1 kHz; rates without a row get a gain of their own.
  for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 8000.0, 22050.0, 32000.0, 176400.0})
    EXPECT_NEAR(SineGainDb(rate, [](Zentrel&) {}), 0.0, 0.25) << rate;
}

TEST(ZentrelChain, SteadyLevelsFollowTheGainsAndTheMix)
{
  // The default gain at 44100 Hz; every case below is measured relative to it.
  const double reference = SineGainDb(44100.0, [](Zentrel&) {});
  struct Case
  {
    const char* name;
    Apply apply;
    double gainDb;  // relative to the defaults
    double tolerance;
  };
  // The Input Gain rows must stay within 0.05 dB of the defaults for this 0.1 tone. The Mix 0 row
  // expects -reference, so its absolute gain is about 0 dB, the dry input unchanged.
  const Case cases[] = {
    {"output +10 dB", [](Zentrel& p) { SetParam(p, kOutput, 10); }, 10.0, 1e-3},
    {"output -20 dB", [](Zentrel& p) { SetParam(p, kOutput, -20); }, -20.0, 1e-3},
    {"input gain -96 dB", [](Zentrel& p) { SetParam(p, kInputGain, -96); }, 0.0, 0.05},
    {"input gain -60 dB", [](Zentrel& p) { SetParam(p, kInputGain, -60); }, 0.0, 0.05},
    {"input gain -6 dB", [](Zentrel& p) { SetParam(p, kInputGain, -6); }, 0.0, 0.05},
    {"mix 0: the dry input", [](Zentrel& p) { SetParam(p, kMix, 0); }, -reference, 0.01},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SineGainDb(44100.0, c.apply) - reference, c.gainDb, c.tolerance) << c.name;
}

TEST(ZentrelChain, CompressionGrowsWithThresholdAndInputGainAndShrinksWithTheDetectorBias)
{
  // A tone at -6 dBFS: gain in dB for each setting, which must fall along each row.
  struct Row
  {
    const char* name;
    std::vector<Apply> settings;
  };
  const Row rows[] = {
    {"threshold 0, 5, 7.5, 10",
     {[](Zentrel& p) { SetParam(p, kThreshold, 0); }, [](Zentrel& p) { SetParam(p, kThreshold, 5); },
      [](Zentrel& p) { SetParam(p, kThreshold, 7.5); }, [](Zentrel& p) { SetParam(p, kThreshold, 10); }}},
    {"input gain -18, -6, 0 at threshold 5",
     {[](Zentrel& p) { SetParam(p, kThreshold, 5); SetParam(p, kInputGain, -18); },
      [](Zentrel& p) { SetParam(p, kThreshold, 5); SetParam(p, kInputGain, -6); },
      [](Zentrel& p) { SetParam(p, kThreshold, 5); SetParam(p, kInputGain, 0); }}},
    {"DC threshold 10, 5, 0 at threshold 5",
     {[](Zentrel& p) { SetParam(p, kThreshold, 5); SetParam(p, kDCThreshold, 10); },
      [](Zentrel& p) { SetParam(p, kThreshold, 5); SetParam(p, kDCThreshold, 5); },
      [](Zentrel& p) { SetParam(p, kThreshold, 5); SetParam(p, kDCThreshold, 0); }}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Amplitude 0.5 is about -6 dBFS; each later setting in a row must lower the gain by more than
    // 1 dB than the one before it.
    double previous = SineGainDb(44100.0, row.settings.front(), 0.5);
    for (size_t i = 1; i < row.settings.size(); ++i)
    {
      const double gain = SineGainDb(44100.0, row.settings[i], 0.5);
      EXPECT_LT(gain, previous - 1.0) << "setting " << i;
      previous = gain;
    }
  }
  // At the defaults the 0.5 and 0.1 tones must have gains within 0.05 dB, so neither is
  // compressed.
  EXPECT_NEAR(SineGainDb(44100.0, [](Zentrel&) {}, 0.5), SineGainDb(44100.0, [](Zentrel&) {}, 0.1), 0.05)
    << "at the defaults a -6 dBFS tone stays below the detector bias";
  // Threshold 10 with Input Gain 0 dB must cut the -6 dBFS tone by more than 30 dB.
  EXPECT_LT(SineGainDb(44100.0, [](Zentrel& p) { SetParam(p, kThreshold, 10); SetParam(p, kInputGain, 0); }, 0.5),
            -30.0);
}

TEST(ZentrelChain, ReleaseTimeSetsHowLongTheGainStaysDown)
{
  // A loud second, then a quiet tone: its level one second later, lower the slower the release.
  constexpr double rate = 44100.0;
  const int loud = static_cast<int>(rate);
  // 44100 loud frames, 44100 quiet ones, then 4410 more: 92610 in all. RmsDb starts at frame
  // 88200, exactly one second after the loud part ends, and covers the last 0.1 s.
  const int frames = loud + loud + 4410;
  const auto levelAfterOneSecond = [&](int timeConstant) {
    auto plug = MakeRunning(rate);
    SetParam(*plug, kInputGain, 0);
    SetParam(*plug, kThreshold, 5);
    SetParam(*plug, kTimeConstant, timeConstant);
    Buffers buffers(frames);
    const std::vector<double> tone = Sine(frames, 1.0, 1000.0, rate);
    for (int i = 0; i < frames; ++i)
      buffers.in[0][static_cast<size_t>(i)] = tone[static_cast<size_t>(i)] * (i < loud ? 0.9 : 0.02);
    buffers.ProcessAll(*plug);
    return RmsDb(buffers.out[0], frames - 4410);
  };
  // Time constants 0 to 3 must each leave the quiet tone more than 1 dB lower than the one before.
  double previous = levelAfterOneSecond(0);
  for (int timeConstant : {1, 2, 3})
  {
    const double level = levelAfterOneSecond(timeConstant);
    EXPECT_LT(level, previous - 1.0) << "time constant " << timeConstant;
    previous = level;
  }
  EXPECT_LT(levelAfterOneSecond(5), levelAfterOneSecond(0) - 1.0) << "the slow envelope holds the 0.3 s release down";
  EXPECT_LT(levelAfterOneSecond(4), levelAfterOneSecond(2) - 1.0) << "the slow envelope holds the 2 s release down";
}

TEST(ZentrelChain, BypassZeroPassesTheInputDelayedByTheLatencyWhileTheMeterMoves)
{
  auto plug = MakeRunning(44100.0);
  MeterReading meter(*plug);
  SetParam(*plug, kInputGain, 0);
  SetParam(*plug, kBypass, 0);
  Buffers buffers = Buffers::StereoNoise(20000, 0.9, 0.8, 7);
  // Blocks of 256; the meter is read after 1000 frames and again at the end, when it must have
  // fallen by more than 0.05.
  buffers.ProcessRange(*plug, 0, 1000, 256);
  const double meterEarly = meter.Read();
  buffers.ProcessRange(*plug, 1000, 20000, 256);

  for (int c = 0; c < 2; ++c)
  {
    const std::vector<double>& in = buffers.in[static_cast<size_t>(c)];
    // The expected output is 64 zeros followed by the input without its last 64 frames, compared
    // exactly.
    std::vector<double> delayed(64, 0.0);
    delayed.insert(delayed.end(), in.begin(), in.end() - 64);
    EXPECT_EQ(buffers.out[static_cast<size_t>(c)], delayed) << "channel " << c;
  }
  EXPECT_LT(meter.Read(), meterEarly - 0.05) << "the meter follows the compression";
}

TEST(ZentrelChain, SwitchingBypassKeepsTheOutputOnTheLatencyTimeline)
{
  // Mix 0 %: processed, the output is the input 64 frames late through the DC blocker, which pauses
  // while "Bypass" is 0 and resumes from where it stopped; bypassed, it is the input 64 frames late
  // bit for bit. Neither switch jumps in time.
  constexpr double rate = 44100.0;
  constexpr int kFrames = 12000;
  // Pairs of start frame and Bypass value. Each span runs up to the next pair's frame, so 4096 to
  // 4352 and 4352 to 4608 are single 256-frame blocks.
  const std::vector<std::pair<int, int>> switches = {{0, 1}, {2048, 0}, {4096, 1}, {4352, 0}, {4608, 1}, {9000, 0}};
  auto plug = MakeRunning(rate);
  SetParam(*plug, kMix, 0);
  Buffers buffers(kFrames);
  buffers.in[0] = Sine(kFrames, 0.5, 1000.0, rate);
  buffers.in[1] = Noise(kFrames, 0.5, 8);
  for (size_t s = 0; s < switches.size(); ++s)
  {
    SetParam(*plug, kBypass, switches[s].second);
    buffers.ProcessRange(*plug, switches[s].first, s + 1 < switches.size() ? switches[s + 1].first : kFrames, 256);
  }

  for (int c = 0; c < 2; ++c)
  {
    DCBlocker blocker;
    blocker.prepare(static_cast<float>(rate));
    size_t next = 0;
    // Starts at 1 to match the first pair, which switches at frame 0.
    int bypass = 1;
    for (int i = 0; i < kFrames; ++i)
    {
      if (next < switches.size() && switches[next].first == i)
        bypass = switches[next++].second;
      const double delayed = i < 64 ? 0.0 : buffers.in[static_cast<size_t>(c)][static_cast<size_t>(i - 64)];
      const double out = buffers.out[static_cast<size_t>(c)][static_cast<size_t>(i)];
      // The model blocker advances only on frames where Bypass is not 0, so its state carries
      // across a bypassed span as the chain's must.
      const double expected = bypass == 0 ? delayed : static_cast<double>(blocker.process(static_cast<float>(delayed)));
      ASSERT_EQ(out, expected) << "channel " << c << " frame " << i << " bypass " << bypass;
      if (c == 0)
      {
        // On the 1 kHz sine the DC blocker moves a sample by under 0.01, so a jump in time at a
        // switch would show here as a large deviation.
        ASSERT_NEAR(out, delayed, 0.01) << "frame " << i;
      }
    }
  }
}

TEST(ZentrelChain, EmptyBlockWritesNothingAndHandsOverTheSameMeterValue)
{
  auto plug = MakeRunning(44100.0);
  MeterReading meter(*plug);
  SetParam(*plug, kInputGain, 0);
  Buffers buffers = Buffers::StereoNoise(700, 0.9, 0.9, 9);
  buffers.ProcessAll(*plug);
  const double handedOver = meter.Read();
  // A value below 1 shows the chain is compressing, so the meter value checked later is not just
  // the idle one.
  ASSERT_LT(handedOver, 1.0);

  constexpr double kSentinel = 12345.0;
  Buffers untouched(8);
  untouched.out[0].assign(8, kSentinel);
  untouched.out[1].assign(8, kSentinel);
  // A zero and a negative frame count must both leave the sentinels in place and the meter value
  // unchanged.
  untouched.Process(*plug, 0, 0);
  untouched.Process(*plug, 0, -3);

  EXPECT_EQ(untouched.out[0], std::vector<double>(8, kSentinel));
  EXPECT_EQ(untouched.out[1], std::vector<double>(8, kSentinel));
  EXPECT_EQ(meter.Read(), handedOver);
}

TEST(ZentrelChain, InPlaceBuffersGiveTheSameOutputAsSeparateOnes)
{
  auto separate = MakeRunning(48000.0);
  auto inPlace = MakeRunning(48000.0);
  for (Zentrel* plug : {separate.get(), inPlace.get()})
  {
    SetParam(*plug, kMix, 70);
    SetParam(*plug, kInputGain, -3);
  }
  Buffers buffers = Buffers::StereoNoise(2000, 0.9, 0.6, 12);
  buffers.in[2] = Noise(2000, 0.3, 14);
  buffers.ProcessAll(*separate, 300);

  std::vector<double> left = buffers.in[0];
  std::vector<double> right = buffers.in[1];
  // The same 300-frame blocks as the separate render, so both plug-ins see identical block
  // boundaries.
  for (int offset = 0; offset < 2000; offset += 300)
  {
    const int n = std::min(300, 2000 - offset);
    // Three inputs: the two main channels, which are also the outputs, and one sidechain channel.
    const double* inputs[] = {left.data() + offset, right.data() + offset, buffers.in[2].data() + offset};
    double* outputs[] = {left.data() + offset, right.data() + offset};
    inPlace->Process(inputs, 3, outputs, 2, n);
  }
  EXPECT_EQ(left, buffers.out[0]);
  EXPECT_EQ(right, buffers.out[1]);
}

TEST(ZentrelChain, MeterFollowsTheChannelWithLessGainReduction)
{
  // The value the editor shows after 8000 frames of a loud and a quiet noise (Input Gain 0 dB), each
  // channel given one of them or silence; the two channels' compressors are alike.
  enum Signal { kSilent, kLoud, kQuiet };
  // nInputs is passed twice to ProcessAll; 1 gives the case named mono layout. Every plug-in reads
  // its meter after 8000 frames in blocks of 512.
  const auto meterAfter = [](Signal left, Signal right, int nInputs = 2, double dcThreshold = 5.0) {
    auto plug = MakeRunning(44100.0);
    MeterReading meter(*plug);
    SetParam(*plug, kInputGain, 0);
    SetParam(*plug, kDCThreshold, dcThreshold);
    Buffers buffers(8000);
    // Indexed by the Signal value, so the enum order must stay silent, loud, quiet.
    const std::vector<double> signals[] = {std::vector<double>(8000, 0.0), Noise(8000, 0.9, 18), Noise(8000, 0.3, 19)};
    buffers.in[0] = signals[left];
    buffers.in[1] = signals[right];
    buffers.ProcessAll(*plug, 512, nInputs, nInputs);
    return meter.Read();
  };
  const double loud = meterAfter(kLoud, kSilent);
  const double quiet = meterAfter(kQuiet, kSilent);
  // Loud must read more than 0.05 below quiet, and quiet below 0.95, so that the cases below can
  // tell the two channels apart.
  ASSERT_LT(loud, quiet - 0.05);
  ASSERT_LT(quiet, 0.95);

  struct Case
  {
    const char* name;
    double meter;
    double expected;
    double tolerance;
  };
  const Case cases[] = {
    // Until the quiet right channel first passes the detector bias its gain is exactly 1 and the
    // left one is shown, so this one matches closely rather than exactly.
    {"left loud, right quiet: the right channel's", meterAfter(kLoud, kQuiet), quiet, 1e-4},
    {"left quiet, right loud: the left channel's", meterAfter(kQuiet, kLoud), quiet, 0.0},
    {"both alike", meterAfter(kLoud, kLoud), loud, 0.0},
    {"right silent, its gain exactly 1: the left channel's", meterAfter(kLoud, kSilent), loud, 0.0},
    {"right silent with no detector bias: the left channel's", meterAfter(kLoud, kSilent, 2, 0.0),
     meterAfter(kLoud, kLoud, 2, 0.0), 0.0},
    {"mono layout: the left channel's", meterAfter(kLoud, kLoud, 1), loud, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.meter, c.expected, c.tolerance) << c.name;
}

TEST(ZentrelChain, ExternalKeyCompressesOnlyTheChannelsItReaches)
{
  // A quiet main input never passes the detector bias on its own, so the internal key leaves it
  // uncompressed; a loud key on a channel compresses that channel only.
  constexpr int frames = 20000;
  // Main inputs are noise at 0.02 on both channels; the key noise goes on inputs 2 and 3 with its
  // own amplitude per side.
  const auto render = [](bool external, double keyL, double keyR) {
    auto plug = MakeRunning(44100.0);
    SetParam(*plug, kExternalSidechain, external ? 1 : 0);
    SetParam(*plug, kThreshold, 5);
    Buffers buffers = Buffers::StereoNoise(frames, 0.02, 0.02, 24);
    buffers.in[2] = Noise(frames, keyL, 26);
    buffers.in[3] = Noise(frames, keyR, 27);
    buffers.ProcessAll(*plug);
    return buffers.out;
  };
  // The internal-key render still carries a loud key on inputs 2 and 3, which it must ignore.
  const auto uncompressed = render(false, 0.9, 0.9);
  const auto silentKey = render(true, 0.0, 0.0);
  const auto keyLeft = render(true, 0.9, 0.0);
  const auto keyBoth = render(true, 0.9, 0.9);

  EXPECT_EQ(silentKey, uncompressed) << "a silent key: both gains stay exactly 1";
  EXPECT_EQ(keyLeft[1], uncompressed[1]) << "no key on the right: the right channel is not compressed";
  // Levels are taken from frame 1000 on; the keyed channel must be more than 6 dB quieter.
  EXPECT_LT(RmsDb(keyLeft[0], 1000), RmsDb(uncompressed[0], 1000) - 6.0);
  EXPECT_EQ(keyBoth[0], keyLeft[0]) << "each channel detects its own key";
  EXPECT_LT(RmsDb(keyBoth[1], 1000), RmsDb(uncompressed[1], 1000) - 6.0);
}

TEST(ZentrelChain, SidechainFilterKeepsLowFrequenciesOutOfTheDetector)
{
  // The key is a 40 Hz tone: unfiltered it compresses hard, through the 1 kHz high-pass hardly at all.
  constexpr double rate = 44100.0;
  // A 0.1 tone at 1 kHz on the left main input, a 0.9 tone at 40 Hz on the left key. The level is
  // the left output over the second half-second.
  const auto levelDb = [&](double filterHz) {
    auto plug = MakeRunning(rate);
    SetParam(*plug, kExternalSidechain, 1);
    SetParam(*plug, kThreshold, 5);
    SetParam(*plug, kSidechainFilter, filterHz);
    Buffers buffers(44100);
    buffers.in[0] = Sine(44100, 0.1, 1000.0, rate);
    buffers.in[2] = Sine(44100, 0.9, 40.0, rate);
    buffers.ProcessAll(*plug);
    return RmsDb(buffers.out[0], 22050);
  };
  // The expected level without compression: a 0.1 sine has an RMS of 0.1 / √2 ≈ 0.0707, about
  // -23.0 dB, plus the default chain gain.
  const double unkeyed = SineGainDb(rate, [](Zentrel&) {}) + 20.0 * std::log10(0.1 / std::sqrt(2.0));
  EXPECT_LT(levelDb(0), unkeyed - 10.0);
  EXPECT_GT(levelDb(1000), unkeyed - 1.0);
  // Raising the filter from 0 to 100 to 1000 Hz must raise the output level at each step.
  EXPECT_LT(levelDb(0), levelDb(100));
  EXPECT_LT(levelDb(100), levelDb(1000));
}

TEST(ZentrelChain, IdleAppliesTheLatestBlockMeterToTheEditorOnly)
{
  auto plug = MakeRunning(44100.0);
  MeterReading meter(*plug);
  SetParam(*plug, kInputGain, 0);
  Buffers buffers(2000);
  buffers.in[0] = Noise(2000, 0.9, 35);
  buffers.ProcessAll(*plug);
  const double shown = meter.Read();

  // The test expects exactly one meter hand-over, to the kMeter index, with a value strictly
  // between 0 and 1.
  EXPECT_EQ(meter.Calls(), 1);
  EXPECT_EQ(meter.LastIndex(), kMeter);
  EXPECT_GT(shown, 0.0);
  EXPECT_LT(shown, 1.0);
  EXPECT_EQ(plug->GetParam(kMeter)->Value(), 0.0) << "the meter push never changes the parameter";
}
