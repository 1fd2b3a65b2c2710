/*
 * Chain keeps per-channel state between calls: compressors, high-pass filters, convolutions,
 * 64-sample dry delays, DC blockers and the meter. Reset must run first, since it sets the sample
 * rate that Process divides by and the wet gain it multiplies by. Process then re-applies the
 * cooked values to the compressors and filters at each block and runs the frame loop: shape,
 * convolve, key, compress, mix, then DC block or dry, then update the meter.
 */
#pragma once

// The processing chain written the plain way, as the plug-in ran it before its stages went over
// blocks: one frame at a time, one sample per block call, each convolution channel on its own
// with the plain kernels, the waveshaper by its per-sample definition, the meter's coefficient
// recomputed every frame. The plug-in's chain must give its bits on every instruction set.

#include "Biquad.h"
#include "DCBlocker.h"
#include "VUClass.h"
#include "ZTLCOMP.h"
#include "ZTLCONV.h"
#include "ZTLHARM.h"
#include "Zentrel.h"
#include "maxiDelayline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace reference
{
class Chain
{
public:
  // What the plug-in's OnReset does at this rate.
  void Reset(double sampleRate)
  {
    mSampleRate = sampleRate;
    mCompL.prepare(sampleRate);
    mCompR.prepare(sampleRate);
    mConvL.prepare(static_cast<float>(sampleRate), 64, InstructionSet::scalar);
    mConvR.prepare(static_cast<float>(sampleRate), 64, InstructionSet::scalar);
    mDryDelayL->reset();
    mDryDelayR->reset();
    mDCBlockL.prepare(static_cast<float>(sampleRate));
    mDCBlockR.prepare(static_cast<float>(sampleRate));
    // Non-finite values left in delay memory and filter state become 0 and a non-finite meter goes
    // back to 1; finite values are kept as they are.
    for (maxiDelayline* line : {mDryDelayL.get(), mDryDelayR.get()})
      for (double& slot : line->memory)
        slot = Finite(slot);
    for (Biquad* filter : {&mSidechainHPL, &mSidechainHPR})
    {
      filter->z1 = Finite(filter->z1);
      filter->z2 = Finite(filter->z2);
    }
    if (!std::isfinite(mMeter))
      mMeter = 1.0;
    // A listed rate uses its stored gain; any other rate scales the 44.1 kHz gain by the ratio of
    // the response's 1 kHz gain at 44.1 kHz to that at the new rate, so the wet 1 kHz level
    // matches the 44.1 kHz one.
    mWetGain = ListedWetGain(sampleRate);
    if (mWetGain == 0.0)
      mWetGain = kRateGains[0][1] * ZTLCONV::responseGain(44100.0f, 1000.0) /
                 ZTLCONV::responseGain(static_cast<float>(sampleRate), 1000.0);
  }

  // One host block of ProcessBlock with the cooked values it reads.
  void Process(const double* const* inputs, double* const* outputs, int nFrames, const Zentrel::CookedValues& v)
  {
    for (ZTLCOMP* comp : {&mCompL, &mCompR})
    {
      comp->setThreshold(v.threshold);
      comp->setTimeConstant(v.timeConstant + 1);
      comp->setDCThreshold(v.dcThreshold);
      comp->setSidechainFreq(v.sidechainFreq);
    }
    mSidechainHPL.setBiquad(kHighpass, v.sidechainFreq / mSampleRate, 0.707, 0.0);
    mSidechainHPR.setBiquad(kHighpass, v.sidechainFreq / mSampleRate, 0.707, 0.0);
    // The shaper's output for zero input is subtracted so that silent input reaches the
    // convolution as exactly zero; dividing by inputGain removes the input scaling before
    // convolving.
    const double silence = ZTLHARM::shapeSample(0.0, kDrive);
    for (int i = 0; i < nFrames; ++i)
    {
      const double x0 = Finite(inputs[0][i]);
      const double x1 = Finite(inputs[1][i]);
      const double x2 = Finite(inputs[2][i]);
      const double x3 = Finite(inputs[3][i]);
      const double driveL = ZTLHARM::shapeSample(x0 * v.inputGain, kDrive);
      const double driveR = ZTLHARM::shapeSample(x1 * v.inputGain, kDrive);
      const double wetL =
        static_cast<double>(mConvL.processSample(static_cast<float>((driveL - silence) / v.inputGain))) * mWetGain;
      const double wetR =
        static_cast<double>(mConvR.processSample(static_cast<float>((driveR - silence) / v.inputGain))) * mWetGain;
      // Internal keying uses the wet signal scaled back up by the input gain; external keying
      // takes the sidechain inputs as they come.
      const double sideL = v.externalSidechain == 0 ? wetL * v.inputGain : x2;
      const double sideR = v.externalSidechain == 0 ? wetR * v.inputGain : x3;
      float keyL = FloatStage(sideL);
      float keyR = FloatStage(sideR);
      // A sidechain frequency of exactly 0 skips the high-pass filters, leaving their state
      // untouched.
      if (v.sidechainFreq != 0.0)
      {
        keyL = FloatStage(mSidechainHPL.process(static_cast<double>(keyL)));
        keyR = FloatStage(mSidechainHPR.process(static_cast<double>(keyR)));
      }
      const double gainL = static_cast<double>(mCompL.process(keyL));
      const double gainR = static_cast<double>(mCompR.process(keyR));
      const double compL = ((wetL * gainL) * v.outputGain) * kMakeup;
      const double compR = ((wetR * gainR) * v.outputGain) * kMakeup;
      // The dry path is delayed by 64 samples, the block size the convolutions were prepared with,
      // so dry and wet line up in the mix.
      const double dryL = mDryDelayL->dl(x0, 64);
      const double dryR = mDryDelayR->dl(x1, 64);
      const double mixL = (1.0 - v.mix) * dryL + compL * v.mix;
      const double mixR = (1.0 - v.mix) * dryR + compR * v.mix;
      // A non-zero bypass value selects the DC-blocked mix; zero sends the delayed dry signal
      // straight out, while the compressors, convolutions and meter still run.
      if (v.bypass != 0)
      {
        outputs[0][i] = static_cast<double>(mDCBlockL.process(FloatStage(mixL)));
        outputs[1][i] = static_cast<double>(mDCBlockR.process(FloatStage(mixR)));
      }
      else
      {
        outputs[0][i] = dryL;
        outputs[1][i] = dryR;
      }
      // When the right gain is exactly 1 the left gain alone drives the meter; otherwise the
      // larger of the two does.
      const double level = std::fabs(gainR == 1.0 ? gainL : std::fmax(gainL, gainR));
      const double target = level > mMeter ? level * 1.0125 : level * 0.9875;
      // One-pole smoothing toward a target set 1.25% past the level; exp(−4.605/(rate·0.3)) leaves
      // 1% of a step after 0.3 s, since ln 100 ≈ 4.605, giving about 0.99968 per frame at 48 kHz.
      mMeter = std::exp(-4.60517018599 / (mSampleRate * 0.3)) * (mMeter - target) + target;
    }
  }

  double Meter() const { return mMeter; }

private:
  static constexpr double kDrive = 0.095;
  static constexpr double kMakeup = 3.2734069487883053;
  // Wet gains for the six supported rates, matched exactly by ListedWetGain.
  static constexpr double kRateGains[6][2] = {
    {44100.0, 0.7498942093324601}, {48000.0, 0.6998419960022785},  {88200.0, 0.4623810213992674},
    {96000.0, 0.42657951880159983}, {192000.0, 0.23988329190195584}, {384000.0, 0.1273503081016714},
  };

  static double ListedWetGain(double sampleRate)
  {
    for (const auto& row : kRateGains)
      if (sampleRate == row[0])
        return row[1];
    return 0.0;
  }
  static double Finite(double x) { return std::isfinite(x) ? x : 0.0; }
  static float FloatStage(double x)
  {
    // Clamps to a quarter of float's maximum so the conversion never overflows to infinity: 1e300
    // becomes about 8.5e37.
    const double limit = static_cast<double>(std::numeric_limits<float>::max()) / 4.0;
    return static_cast<float>(std::clamp(x, -limit, limit));
  }

  double mSampleRate = 0.0;
  double mWetGain = 0.0;
  double mMeter = 1.0;
  ZTLCOMP mCompL;
  ZTLCOMP mCompR;
  Biquad mSidechainHPL;
  Biquad mSidechainHPR;
  ZTLCONV mConvL;
  ZTLCONV mConvR;
  std::unique_ptr<maxiDelayline> mDryDelayL = std::make_unique<maxiDelayline>();
  std::unique_ptr<maxiDelayline> mDryDelayR = std::make_unique<maxiDelayline>();
  DCBlocker mDCBlockL;
  DCBlocker mDCBlockR;
};
} // namespace reference
