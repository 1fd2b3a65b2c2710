#include "Zentrel.h"

#include <cmath>
#include <mutex>

#include "config.h"

namespace
{
constexpr double kDecibelFactor = 0.1151292546497;
constexpr double kHarmonicDrive = 0.095;
constexpr double kOutputMakeup = 3.2734069487883053;  // +10.3 dB
constexpr int kDryDelayLength = 64;
constexpr int kConvBlockSize = 64;
constexpr double kSidechainQ = 0.707;

struct RateGain
{
  double sampleRate;
  double gain;
};

// Wet gain per supported sample rate, matched by exact equality in this order;
// each brings the resampled response's 1 kHz gain close to 0 dB.
constexpr RateGain kConvRateGains[] = {
  {44100.0, 0.7498942093324601},   // -2.5 dB
  {48000.0, 0.6998419960022785},   // -3.1 dB
  {88200.0, 0.4623810213992674},   // -6.7 dB
  {96000.0, 0.42657951880159983},  // -7.4 dB
  {192000.0, 0.23988329190195584}, // -12.4 dB
  {384000.0, 0.1273503081016714},  // -17.9 dB
};

const double* ListedRateGain(double sampleRate)
{
  for (const RateGain& row : kConvRateGains)
    if (sampleRate == row.sampleRate)
      return &row.gain;
  return nullptr;
}

constexpr const char* kTimeConstantTexts[] = {
  "0.2ms - 0.3sec", "0.2ms - 0.8sec", "0.4ms - 2sec", "0.8ms - 5sec", "0.2ms - Auto", "0.4ms - Auto",
};

Config MakeConfig()
{
  namespace cfg = zentrel_config;
  return Config{
    kNumParams,
    1,
    cfg::kChannelIOStr,
    cfg::kPluginName,
    cfg::kPluginName,
    cfg::kMfrName,
    cfg::kVendorVersion,
    cfg::kUniqueID,
    cfg::kMfrID,
    cfg::kLatency,
    false,  // MIDI in
    false,  // MIDI out
    false,  // MPE
    true,   // state as one chunk
    0,      // audio effect
    true,   // has editor
    815,    // editor width and height
    331,
    407,    // width limits: half and twice the design size
    1630,
    165,    // height limits
    662,
    false,  // the editor resizes itself; hosts may not
#if defined(ZENTREL_AAX)
    "",
#else
    cfg::kBundleID,
#endif
  };
}

double relaxed(const std::atomic<double>& value) { return value.load(std::memory_order_relaxed); }
int relaxed(const std::atomic<int>& value) { return value.load(std::memory_order_relaxed); }
}  // namespace

Zentrel::Zentrel(const InstanceInfo& info)
  : ZentrelBase(info, MakeConfig())
{
  GetParam(kInputGain)->InitDouble("Input Gain", -18.0, -96.0, 0.0, 1.0, "dB");
  GetParam(kOutput)->InitDouble("Output", 0.0, -20.0, 20.0, 0.1, "dB");
  GetParam(kThreshold)->InitDouble("Threshold", 0.0, 0.0, 10.0, 0.1, "");
  GetParam(kDCThreshold)->InitDouble("DC Threshold", 5.0, 0.0, 10.0, 0.1, "");
  GetParam(kMix)->InitDouble("Mix", 100.0, 0.0, 100.0, 1.0, "%");
  GetParam(kSidechainFilter)->InitDouble("Sidechain Filter", 0.0, 0.0, 1000.0, 1.0, "Hz");
  GetParam(kMeter)->InitDouble("Meter", 0.0, 0.0, 1.0, 0.01, "", IParam::kFlagMeter);
  GetParam(kTimeConstant)->InitInt("Time Constant", 0, 0, 5);
  for (int value = 0; value < 6; ++value)
    GetParam(kTimeConstant)->SetDisplayText(value, kTimeConstantTexts[value]);
  GetParam(kExternalSidechain)->InitInt("External Sidechain", 0, 0, 1);
  GetParam(kBypass)->InitInt("Bypass", 1, 0, 1);
}

void Zentrel::OnParamChange(int paramIdx)
{
  constexpr auto order = std::memory_order_relaxed;
  const IParam* param = GetParam(paramIdx);
  if (param == nullptr)
    return;
  const double value = param->Value();
  switch (paramIdx)
  {
  case kInputGain: mInputGain.store(std::exp((12.0 + value) * kDecibelFactor), order); break;
  case kThreshold: mThreshold.store(value + value, order); break;
  case kOutput: mOutputGain.store(std::exp(value * kDecibelFactor), order); break;
  case kSidechainFilter: mSidechainFreq.store(value, order); break;
  case kDCThreshold: mDCThreshold.store(value / 20.0, order); break;
  case kMix: mMix.store(value / 100.0, order); break;
  case kTimeConstant: mTimeConstant.store(static_cast<int>(value), order); break;
  case kBypass: mBypass.store(static_cast<int>(value), order); break;
  case kExternalSidechain: mExternalSidechain.store(static_cast<int>(value), order); break;
  default: break;  // kMeter: the meter channel cooks into nothing
  }
}

void Zentrel::OnReset()
{
  const double sampleRate = GetSampleRate();
  mCompL.prepare(sampleRate);
  mCompR.prepare(sampleRate);
  mConvL.prepare(static_cast<float>(sampleRate), kConvBlockSize);
  mConvR.prepare(static_cast<float>(sampleRate), kConvBlockSize);
  mDryDelayL.reset();
  mDryDelayR.reset();
  mDCBlockL.prepare(static_cast<float>(sampleRate));
  mDCBlockR.prepare(static_cast<float>(sampleRate));

  // A rate without a row gets the gain that puts its resampled response's
  // 1 kHz gain where the 44.1 kHz row puts the table's own.
  if (ListedRateGain(sampleRate) == nullptr)
  {
    const double referenceGain = kConvRateGains[0].gain * ZTLCONV::responseGain(44100.0f, 1000.0);
    mUnlistedRateWetGain = referenceGain / ZTLCONV::responseGain(static_cast<float>(sampleRate), 1000.0);
  }
}

double Zentrel::WetGainForRate(double sampleRate) const
{
  const double* listed = ListedRateGain(sampleRate);
  return listed != nullptr ? *listed : mUnlistedRateWetGain;
}

void Zentrel::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  const double sampleRate = GetSampleRate();
  const double threshold = relaxed(mThreshold);
  const int timeConstantType = relaxed(mTimeConstant) + 1;
  const double dcThreshold = relaxed(mDCThreshold);
  const double sidechainFreq = relaxed(mSidechainFreq);
  for (ZTLCOMP* comp : {&mCompL, &mCompR})
  {
    comp->setThreshold(threshold);
    comp->setTimeConstant(timeConstantType);
    comp->setDCThreshold(dcThreshold);
    comp->setSidechainFreq(sidechainFreq);
  }
  mSidechainHPL.setBiquad(kHighpass, sidechainFreq / sampleRate, kSidechainQ, 0.0);
  mSidechainHPR.setBiquad(kHighpass, sidechainFreq / sampleRate, kSidechainQ, 0.0);
  const double wetGain = WetGainForRate(sampleRate);

  for (int i = 0; i < nFrames; ++i)
  {
    const double x0 = inputs[0][i];
    const double x1 = inputs[1][i];

    const double drive = relaxed(mInputGain);
    mDriveL = x0 * drive;
    mDriveR = x1 * drive;
    mHarmL.process(&mDriveL, 1, kHarmonicDrive);
    mHarmR.process(&mDriveR, 1, kHarmonicDrive);

    mWetL = static_cast<double>(mConvL.processSample(static_cast<float>(mDriveL))) * wetGain;
    mWetR = static_cast<double>(mConvR.processSample(static_cast<float>(mDriveR))) * wetGain;

    if (relaxed(mExternalSidechain) == 0)
    {
      mSideL = mWetL;
      mSideR = mWetR;
    }
    else
    {
      mSideL = inputs[2][i];
      mSideR = inputs[3][i];
    }

    const bool filterSidechain = relaxed(mSidechainFreq) != 0.0;
    float sideL = static_cast<float>(mSideL);
    if (filterSidechain)
      sideL = static_cast<float>(mSidechainHPL.process(static_cast<double>(sideL)));
    mGainL = static_cast<double>(mCompL.process(sideL));
    float sideR = static_cast<float>(mSideR);
    if (filterSidechain)
      sideR = static_cast<float>(mSidechainHPR.process(static_cast<double>(sideR)));
    mGainR = static_cast<double>(mCompR.process(sideR));

    const double inputGain = relaxed(mInputGain);
    const double outputGain = relaxed(mOutputGain);
    mCompOutL = ((mWetL / inputGain * mGainL) * outputGain) * kOutputMakeup;
    mCompOutR = ((mWetR / inputGain * mGainR) * outputGain) * kOutputMakeup;

    const double dryL = mDryDelayL.dl(x0, kDryDelayLength);
    mMixOutL = (1.0 - relaxed(mMix)) * dryL + mCompOutL * relaxed(mMix);
    const double dryR = mDryDelayR.dl(x1, kDryDelayLength);
    mMixOutR = (1.0 - relaxed(mMix)) * dryR + mCompOutR * relaxed(mMix);

    if (relaxed(mBypass) != 0)
    {
      outputs[0][i] = static_cast<double>(mDCBlockL.process(static_cast<float>(mMixOutL)));
      outputs[1][i] = static_cast<double>(mDCBlockR.process(static_cast<float>(mMixOutR)));
    }
    else
    {
      outputs[0][i] = x0;
      outputs[1][i] = x1;
    }

    // The meter follows the channel with the lesser gain reduction; a right
    // channel that does not compress at all leaves it to the left one.
    const double meterInput = mGainR == 1.0 ? mGainL : std::fmax(mGainL, mGainR);
    mMeterValue = mVU.Process(meterInput, sampleRate);
  }

  mMeterHandOver.store(mMeterValue, std::memory_order_relaxed);
}

void Zentrel::OnIdle()
{
  SendParameterValueFromDelegate(kMeter, mMeterHandOver.load(std::memory_order_relaxed), false);
}

bool Zentrel::SerializeState(IByteChunk& chunk) const
{
  SerializeEditorState(chunk);
  SerializeParams(chunk);
  return true;
}

int Zentrel::UnserializeState(const IByteChunk& chunk, int startPos)
{
  const int paramsPos = UnserializeEditorState(chunk, startPos);
  return UnserializeParams(chunk, paramsPos);
}

Zentrel* MakePlug(const InstanceInfo& info)
{
  static std::recursive_mutex sMutex;
  std::lock_guard<std::recursive_mutex> lock(sMutex);
  return new Zentrel(info);
}
