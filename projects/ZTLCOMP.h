#pragma once

#include <cmath>

// Attack, release and automatic-release times of one time-constant setting, in
// single-precision milliseconds.
struct TimeConstant
{
  float attackMs;
  float releaseMs;
  float autoReleaseMs;
};

// Settings 1 to 6 of the "Time Constant" parameter (index + 1); settings 5 and 6
// mix in the slow automatic-release envelope.
constexpr TimeConstant kTimeConstantTable[6] = {
  {0.2f, 300.0f, 0.0f},
  {0.2f, 800.0f, 0.0f},
  {0.4f, 2000.0f, 0.0f},
  {0.8f, 5000.0f, 0.0f},
  {0.2f, 2000.0f, 10000.0f},
  {0.4f, 300.0f, 25000.0f},
};

// Times used for any setting outside 1 to 6.
constexpr TimeConstant kFallbackTimeConstant = {0.4f, 1000.0f, 0.0f};

// One channel of the feed-forward compressor: pre-filter, biased peak detector,
// attack/release envelope (plus a slow one for the automatic settings) and the
// gain law 1 / (1 + envelope / threshold). Coefficients are computed in double
// and stored as float; the per-sample path is single precision throughout.
class ZTLCOMP
{
public:
  double sampleRate = 44100.0;
  float dcThreshold = 0.0f;
  float threshold = 0.0f;
  float attackCoeff = 0.0f;
  float releaseCoeff = 0.0f;
  float autoReleaseCoeff = 0.0f;
  float env = 0.0f;
  float autoEnv = 0.0f;
  float scCoeff = 0.0f;
  float scState = 0.0f;
  bool autoRelease = false;

  void prepare(double rate)
  {
    threshold = 0.1f;
    sampleRate = rate;
    env = 0.0f;
    autoEnv = 0.0f;
    scState = 0.0f;
    autoRelease = false;
    // Setting 3's times until the first block sets its own.
    const TimeConstant& initial = kTimeConstantTable[2];
    attackCoeff = coefficientFor(initial.attackMs);
    releaseCoeff = coefficientFor(initial.releaseMs);
    // The pre-filter at 100 Hz (100 * pi / sampleRate), as setSidechainFreq(80) places it.
    scCoeff = preFilterCoefficient(std::tan(314.1592653589793 / sampleRate));
  }

  void setThreshold(double value) { threshold = static_cast<float>(std::pow(10.0, (value * -2.0) / 20.0)); }

  void setTimeConstant(int type)
  {
    autoRelease = type > 4;
    const TimeConstant& times = (type >= 1 && type <= 6) ? kTimeConstantTable[type - 1] : kFallbackTimeConstant;
    attackCoeff = coefficientFor(times.attackMs);
    releaseCoeff = coefficientFor(times.releaseMs);
    if (autoRelease)
      autoReleaseCoeff = coefficientFor(times.autoReleaseMs);
  }

  void setDCThreshold(double value) { dcThreshold = static_cast<float>(value); }

  // The pre-filter sits at hz + 20 Hz, so a setting of 0 still filters at 20 Hz.
  void setSidechainFreq(double hz)
  {
    scCoeff = preFilterCoefficient(std::tan((hz + 20.0) * 3.141592653589793 / sampleRate));
  }

  float process(float x)
  {
    const float v = (scState + x) * scCoeff;
    scState = x - scCoeff * v;

    const float d = std::fabs(v) - dcThreshold * threshold;
    const float det = d > 0.0f ? d : 0.0f;

    // One decision for both envelopes, against the main one before it moves: rising, both follow
    // with the attack coefficient; otherwise each with its release coefficient.
    const bool rising = det > env;
    const float c = rising ? attackCoeff : releaseCoeff;
    env = env * c + det * (1.0f - c);
    if (autoRelease)
    {
      const float slow = rising ? attackCoeff : autoReleaseCoeff;
      autoEnv = autoEnv * slow + det * (1.0f - slow);
    }

    const float e = autoRelease ? env * 0.6f + autoEnv * 0.4f : env;
    const float s = e / threshold + 1.0f;
    return 1.0f / s;
  }

private:
  // One-pole coefficient exp(-1 / (sampleRate * t)); a time of 0 gives 0.
  float coefficientFor(float milliseconds) const
  {
    const double seconds = static_cast<double>(milliseconds) * 0.001;
    return static_cast<float>(std::exp(-1.0 / (sampleRate * seconds)));
  }

  static float preFilterCoefficient(double t) { return static_cast<float>((t - 1.0) / (t + 1.0)); }
};
