/*
 * Tests the ZTLCOMP compressor channel: time-constant coefficients, the first-order pre-filter
 * ahead of the detector, threshold and bias handling, and the gain that process returns. prepare
 * sets the sample rate and resets the channel, setTimeConstant turns a type number into attack,
 * release and optional automatic-release coefficients for that rate, and process filters each
 * sample, updates env and, on the automatic types, autoEnv, then returns a gain. The gain is 1 /
 * (1 + e / threshold) for an effective envelope e, which envelopeFromGain inverts. Several tests
 * write coefficients and envelopes directly so that one step of process shows on its own.
 */
#include "ZTLCOMP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
ZTLCOMP preparedAt(double sampleRate)
{
  ZTLCOMP comp;
  comp.prepare(sampleRate);
  return comp;
}

// A channel whose pre-filter passes |x| straight to the detector: with a
// coefficient of -1 it gives v = -x and its state stays 0.
ZTLCOMP withUnityDetector(int type)
{
  // prepare comes first so the sample rate is known when setTimeConstant turns times into
  // coefficients.
  ZTLCOMP comp = preparedAt(44100.0);
  comp.setTimeConstant(type);
  comp.scCoeff = -1.0f;
  return comp;
}

// The effective envelope that a returned gain stands for.
double envelopeFromGain(const ZTLCOMP& comp, float gain)
{
  // Inverts gain = 1 / (1 + e / threshold); for example threshold 0.1 and gain 0.5 give e = 0.1.
  return comp.threshold * (1.0 / gain - 1.0);
}
}  // namespace

TEST(Compressor, TimeConstantCoefficients)
{
  struct Case
  {
    double sampleRate;
    int type;
    // A pointer to member, so one table can check the attack, release and automatic-release
    // coefficients alike.
    float ZTLCOMP::*field;
    double expected;
    double tolerance;
  };
  // Each value is exp(-1 / (rate * seconds)); type 3's 0.4 ms attack at 44.1 kHz gives exp(-1 /
  // 17.64) ≈ 0.944888, and type 6's 25 s automatic release gives exp(-1 / 1102500) ≈ 0.9999991.
  const Case cases[] = {
    {44100.0, 3, &ZTLCOMP::attackCoeff, 0.944888, 5e-7},
    {44100.0, 3, &ZTLCOMP::releaseCoeff, 0.9999887, 5e-8},
    {44100.0, 1, &ZTLCOMP::attackCoeff, 0.892812, 5e-7},
    {44100.0, 1, &ZTLCOMP::releaseCoeff, 0.9999244, 5e-8},
    {44100.0, 6, &ZTLCOMP::autoReleaseCoeff, 0.9999991, 5e-8},
    {48000.0, 3, &ZTLCOMP::attackCoeff, 0.949250, 5e-7},
  };
  for (const Case& c : cases) {
    ZTLCOMP comp = preparedAt(c.sampleRate);
    comp.setTimeConstant(c.type);
    EXPECT_NEAR(comp.*c.field, c.expected, c.tolerance) << c.sampleRate << " Hz, type " << c.type;
  }
}

TEST(Compressor, EverySettingUsesTheTimesOfItsRow)
{
  // Times in seconds; the attack times are the float milliseconds scaled, the
  // others come out as the plain decimals. 0 marks a setting without the slow envelope.
  struct Row
  {
    int type;
    double attack;
    double release;
    double autoRelease;
  };
  const Row rows[] = {
    {1, 0.00020000000298023225, 0.3, 0.0},  {2, 0.00020000000298023225, 0.8, 0.0},
    {3, 0.0004000000059604645, 2.0, 0.0},   {4, 0.000800000011920929, 5.0, 0.0},
    {5, 0.00020000000298023225, 2.0, 10.0}, {6, 0.0004000000059604645, 0.3, 25.0},
  };
  constexpr double kRate = 48000.0;
  // Rounded to float after the double exp, so the exact comparisons below pin the channel's
  // coefficients to the last bit.
  const auto coefficientOf = [](double seconds) { return static_cast<float>(std::exp(-1.0 / (kRate * seconds))); };
  for (const Row& row : rows) {
    ZTLCOMP comp = preparedAt(kRate);
    comp.setTimeConstant(row.type);
    EXPECT_EQ(comp.attackCoeff, coefficientOf(row.attack)) << "type " << row.type;
    EXPECT_EQ(comp.releaseCoeff, coefficientOf(row.release)) << "type " << row.type;
    // Only types 5 and 6 in the table switch the automatic release on.
    EXPECT_EQ(comp.autoRelease, row.autoRelease > 0.0) << "type " << row.type;
    if (row.autoRelease > 0.0) {
      EXPECT_EQ(comp.autoReleaseCoeff, coefficientOf(row.autoRelease)) << "type " << row.type;
    }
  }
}

TEST(Compressor, PreFilterIsTheFirstOrderSectionInFrontOfTheDetector)
{
  // With both envelope coefficients at 0 the envelope is |v| of every sample,
  // which must follow H(z) = c (1 + z^-1) / (1 + c^2 z^-1).
  ZTLCOMP comp = preparedAt(44100.0);
  comp.setSidechainFreq(1000.0);
  comp.attackCoeff = 0.0f;
  comp.releaseCoeff = 0.0f;
  // Read after setSidechainFreq so the reference recurrence uses the same coefficient as the
  // channel.
  const double c = comp.scCoeff;

  std::uint32_t seed = 99u;
  double previousIn = 0.0;
  double previousOut = 0.0;
  for (int n = 0; n < 2000; ++n) {
    // A linear congruential generator with a fixed seed; the top 24 bits, divided by 2^23 and less
    // 1, give a float in [-1, 1).
    seed = seed * 1664525u + 1013904223u;
    const float x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    // The difference equation of H(z): c x[n] + c x[n-1] - c^2 y[n-1].
    const double out = c * x + c * previousIn - c * c * previousOut;
    comp.process(x);
    ASSERT_NEAR(comp.env, std::fabs(out), 1e-5) << "sample " << n;
    previousIn = x;
    previousOut = out;
  }
}

TEST(Compressor, PrepareResetsTheChannelAndSelectsTheType3Times)
{
  ZTLCOMP comp = preparedAt(48000.0);
  // Type 6 and a filled envelope give prepare something to reset; the bias and the
  // automatic-release coefficient set here are what prepare must keep.
  comp.setTimeConstant(6);
  comp.setDCThreshold(0.25);
  comp.setThreshold(20.0);
  for (int i = 0; i < 100; ++i)
    comp.process(0.8f);
  const float autoReleaseCoeff = comp.autoReleaseCoeff;

  comp.prepare(44100.0);
  ZTLCOMP type3 = preparedAt(44100.0);
  type3.setTimeConstant(3);

  EXPECT_EQ(comp.sampleRate, 44100.0);
  // 0.1 is what setThreshold(10.0) gives, so prepare restores that setting.
  EXPECT_EQ(comp.threshold, 0.1f);
  EXPECT_EQ(comp.env, 0.0f);
  EXPECT_EQ(comp.autoEnv, 0.0f);
  EXPECT_EQ(comp.scState, 0.0f);
  EXPECT_FALSE(comp.autoRelease);
  EXPECT_EQ(comp.attackCoeff, type3.attackCoeff);
  EXPECT_EQ(comp.releaseCoeff, type3.releaseCoeff);
  // prepare keeps dcThreshold and autoReleaseCoeff while clearing the autoRelease flag.
  EXPECT_EQ(comp.dcThreshold, 0.25f);
  EXPECT_EQ(comp.autoReleaseCoeff, autoReleaseCoeff);
}

TEST(Compressor, PreFilterCoefficients)
{
  ZTLCOMP comp = preparedAt(44100.0);
  // setSidechainFreq(80.0) reproduces this prepared coefficient exactly, so prepare sets the same
  // pre-filter as an 80 Hz setting.
  EXPECT_NEAR(comp.scCoeff, -0.985853, 5e-7);
  const float prepared = comp.scCoeff;

  comp.setSidechainFreq(80.0);
  EXPECT_EQ(comp.scCoeff, prepared);
  // A frequency of 0 is accepted and still yields a finite coefficient.
  comp.setSidechainFreq(0.0);
  EXPECT_NEAR(comp.scCoeff, -0.997155, 5e-7);
  comp.setSidechainFreq(1000.0);
  EXPECT_NEAR(comp.scCoeff, -0.864296, 5e-7);
}

TEST(Compressor, ThresholdFromTheParameterValue)
{
  ZTLCOMP comp;
  // The three values fit threshold = 10^(-value / 10): 0 gives 1, 10 gives 0.1, and 20 gives 0.01
  // as rounded to float.
  comp.setThreshold(0.0);
  EXPECT_EQ(comp.threshold, 1.0f);
  comp.setThreshold(10.0);
  EXPECT_EQ(comp.threshold, 0.1f);
  comp.setThreshold(20.0);
  EXPECT_EQ(comp.threshold, 0.009999999776482582f);
}

TEST(Compressor, SilenceGivesUnityGainAndNoEnvelope)
{
  ZTLCOMP comp = preparedAt(44100.0);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(comp.process(0.0f), 1.0f);
  EXPECT_EQ(comp.env, 0.0f);
}

TEST(Compressor, SteadyDetectorAtThresholdSettlesAtHalfGain)
{
  ZTLCOMP comp = withUnityDetector(1);
  // Threshold 0.1 with a steady detector level of 0.1: e settles at the threshold, so after one
  // second gain = 1 / (1 + 1) = 0.5.
  comp.setThreshold(10.0);
  float gain = 0.0f;
  for (int i = 0; i < 44100; ++i)
    gain = comp.process(0.1f);
  EXPECT_NEAR(gain, 0.5f, 1e-6);
}

TEST(Compressor, BiasRemovesDetectorLevelsBelowAFractionOfTheThreshold)
{
  ZTLCOMP comp = withUnityDetector(1);
  comp.setThreshold(0.0);
  // Threshold 1 and bias fraction 0.5: the alternating ±0.5 holds the detector at 0.5, which still
  // gives a gain of exactly 1, while 0.75 lifts env above zero.
  comp.setDCThreshold(0.5);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(comp.process(i % 2 ? 0.5f : -0.5f), 1.0f);
  comp.process(0.75f);
  EXPECT_GT(comp.env, 0.0f);
}

TEST(Compressor, DetectorEqualToEnvelopeTakesTheReleaseBranch)
{
  // The slow envelope shows the branch: attack would give 0.5 * 0.5 = 0.25,
  // release gives 0.5 * (1 - 0.9).
  ZTLCOMP comp = withUnityDetector(5);
  // env equal to the detector level is the tie under test; the chosen coefficients make the two
  // branches leave different values in autoEnv.
  comp.env = 0.5f;
  comp.autoEnv = 0.0f;
  comp.attackCoeff = 0.5f;
  comp.releaseCoeff = 0.9f;
  comp.autoReleaseCoeff = 0.9f;
  comp.process(0.5f);
  EXPECT_EQ(comp.autoEnv, 0.5f * (1.0f - 0.9f));
}

TEST(Compressor, SlowEnvelopeIsFrozenOutsideTheAutomaticSettings)
{
  ZTLCOMP comp = withUnityDetector(5);
  for (int i = 0; i < 4410; ++i)
    comp.process(0.5f);
  const float frozen = comp.autoEnv;
  ASSERT_GT(frozen, 0.0f);

  // Type 2 has no automatic release, so autoEnv must not move through either the burst or the
  // silence.
  comp.setTimeConstant(2);
  for (int i = 0; i < 4410; ++i)
    comp.process(i < 2205 ? 1.0f : 0.0f);
  EXPECT_EQ(comp.autoEnv, frozen);

  comp.setTimeConstant(5);
  // Back on type 5 the slow envelope resumes from its frozen value; one silent sample lowers it by
  // less than 1%.
  comp.process(0.0f);
  EXPECT_LT(comp.autoEnv, frozen);
  EXPECT_GT(comp.autoEnv, 0.99f * frozen);
}

TEST(Compressor, EffectiveEnvelopeWeightsOfTheAutomaticSettings)
{
  // Coefficients of 1 hold both envelopes, so the gain shows the weights alone.
  struct Case
  {
    int type;
    float env;
    float autoEnv;
    float gain;
  };
  // Types 5 and 6 weight env by 0.6 and autoEnv by 0.4, while type 1 uses env alone even with
  // autoEnv set; the sums are grouped so the float results compare exactly.
  const Case cases[] = {
    {5, 1.0f, 0.0f, 1.0f / (0.6f + 1.0f)},
    {6, 0.0f, 1.0f, 1.0f / (0.4f + 1.0f)},
    {5, 1.0f, 1.0f, 1.0f / ((0.6f + 0.4f) + 1.0f)},
    {1, 1.0f, 1.0f, 1.0f / (1.0f + 1.0f)},
  };
  for (const Case& c : cases) {
    ZTLCOMP comp = withUnityDetector(c.type);
    comp.setThreshold(0.0);
    comp.releaseCoeff = 1.0f;
    comp.autoReleaseCoeff = 1.0f;
    comp.env = c.env;
    comp.autoEnv = c.autoEnv;
    EXPECT_EQ(comp.process(0.0f), c.gain) << "type " << c.type;
  }
}

TEST(Compressor, AutomaticReleaseFallsFastThenSlow)
{
  // Type 6: release 0.3 s, automatic release 25 s. After one second of silence
  // the main envelope has almost gone and the slow one carries the gain.
  ZTLCOMP comp = withUnityDetector(6);
  comp.setThreshold(0.0);
  // One second at level 0.5 brings both envelopes to within 1e-3 of it.
  for (int i = 0; i < 44100; ++i)
    comp.process(0.5f);
  ASSERT_NEAR(comp.env, 0.5, 1e-3);
  ASSERT_NEAR(comp.autoEnv, 0.5, 1e-3);

  float gain = 0.0f;
  for (int i = 0; i < 44100; ++i)
    gain = comp.process(0.0f);
  // After one second of silence about exp(-1 / 0.3) ≈ 0.036 of the main envelope remains, but
  // exp(-1 / 25) ≈ 0.961 of the slow one.
  EXPECT_NEAR(comp.env / 0.5, std::exp(-1.0 / 0.3), 1e-3);
  EXPECT_NEAR(comp.autoEnv / 0.5, std::exp(-1.0 / 25.0), 5e-3);
  // The returned gain must stand for 0.6 env + 0.4 autoEnv, the weighting of type 6.
  EXPECT_NEAR(envelopeFromGain(comp, gain), 0.6 * comp.env + 0.4 * comp.autoEnv, 1e-6);
}

TEST(Compressor, TypesOutsideTheTableTakeTheFallbackTimes)
{
  const ZTLCOMP type3 = withUnityDetector(3);
  for (int type : {0, 7, -3, 100}) {
    ZTLCOMP comp = preparedAt(44100.0);
    comp.setTimeConstant(6);
    const float previousAutoRelease = comp.autoReleaseCoeff;
    // Types outside 1..6 take type 3's attack and a one-second release, exp(-1 / 44100) at this
    // rate; those above 4 also switch automatic release on with a coefficient of 0, those below
    // keep the previous automatic-release coefficient.
    comp.setTimeConstant(type);
    EXPECT_EQ(comp.attackCoeff, type3.attackCoeff) << type;
    EXPECT_NEAR(comp.releaseCoeff, std::exp(-1.0 / 44100.0), 5e-8) << type;
    EXPECT_EQ(comp.autoRelease, type > 4) << type;
    EXPECT_EQ(comp.autoReleaseCoeff, type > 4 ? 0.0f : previousAutoRelease) << type;
  }
}

TEST(Compressor, SettersLeaveTheEnvelopesAndPreFilterState)
{
  ZTLCOMP comp = preparedAt(44100.0);
  comp.setTimeConstant(5);
  for (int i = 0; i < 500; ++i)
    comp.process(i % 3 ? 0.7f : -0.2f);
  const float env = comp.env;
  const float autoEnv = comp.autoEnv;
  const float scState = comp.scState;

  // Threshold, time constant, bias and pre-filter frequency all change settings only, never the
  // running state.
  comp.setThreshold(7.0);
  comp.setTimeConstant(2);
  comp.setDCThreshold(0.3);
  comp.setSidechainFreq(500.0);
  EXPECT_EQ(comp.env, env);
  EXPECT_EQ(comp.autoEnv, autoEnv);
  EXPECT_EQ(comp.scState, scState);
}

TEST(Compressor, NaNSampleLetsTheGainRecoverTowardsUnity)
{
  ZTLCOMP comp = preparedAt(44100.0);
  comp.setTimeConstant(1);
  float gain = 0.0f;
  for (int i = 0; i < 4410; ++i)
    gain = comp.process(0.9f);
  ASSERT_LT(gain, 0.2f);

  // The NaN stays in the pre-filter state, yet every later gain is a number that never falls,
  // passing 0.9 within two seconds of steady input.
  comp.process(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(comp.scState));
  float previous = gain;
  for (int i = 0; i < 2 * 44100; ++i) {
    const float next = comp.process(0.9f);
    ASSERT_FALSE(std::isnan(next));
    ASSERT_GE(next, previous);
    previous = next;
  }
  EXPECT_GT(previous, 0.9f);

  // prepare clears the poisoned state, so silence again gives exactly unity.
  comp.prepare(44100.0);
  EXPECT_EQ(comp.process(0.0f), 1.0f);
}

TEST(Compressor, InfiniteSampleHoldsTheGainAtZeroUntilPrepared)
{
  ZTLCOMP comp = preparedAt(44100.0);
  // After one infinite sample the gain stays at exactly 0 for finite input until prepare resets
  // the channel.
  comp.process(std::numeric_limits<float>::infinity());
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(comp.process(0.1f), 0.0f);
  comp.prepare(44100.0);
  EXPECT_EQ(comp.process(0.0f), 1.0f);
}
