#include "Zentrel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "IBitmapControls.h"
#include "IGraphicsLinux.h"
#include "config.h"
#if defined(ZENTREL_VST3)
#include "ModuleEntry.h"
#endif

namespace
{
constexpr double kDecibelFactor = 0.1151292546497;
constexpr double kHarmonicDrive = 0.095;
constexpr double kOutputMakeup = 3.2734069487883053;  // +10.3 dB
constexpr int kDryDelayLength = 64;
constexpr int kConvBlockSize = 64;
constexpr double kSidechainQ = 0.707;
constexpr int kEditorWidth = 815;
constexpr int kEditorHeight = 331;
constexpr int kEditorFPS = 60;
constexpr float kEditorScale = 1.2f;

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

// The wet gain at a sample rate: its row's; a rate without a row gets the gain that puts its
// resampled response's 1 kHz gain where the 44.1 kHz row puts the table's own.
double WetGainFor(double sampleRate)
{
  for (const RateGain& row : kConvRateGains)
    if (sampleRate == row.sampleRate)
      return row.gain;
  const double referenceGain = kConvRateGains[0].gain * ZTLCONV::responseGain(44100.0f, 1000.0);
  return referenceGain / ZTLCONV::responseGain(static_cast<float>(sampleRate), 1000.0);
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
    kEditorWidth,
    kEditorHeight,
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

// The waveshaper's output for silence: the offset that the wet path takes away before the
// convolution, so that silence in stays exact silence at every input gain.
double ShapedSilence() { return ZTLHARM::shapeSample(0.0, kHarmonicDrive); }

// A non-finite sample reads as silence.
double FiniteOrSilence(double sample) { return std::isfinite(sample) ? sample : 0.0; }

// Rounds a chain sample for a single-precision block, saturated to a quarter of the float range:
// the DC blocker's output and the compressor's pre-filter reach at most twice their input, so every
// state they carry stays finite for any finite input. Audio never comes near the limit.
constexpr double kFloatStageLimit = static_cast<double>(std::numeric_limits<float>::max()) / 4.0;
float ToFloatStage(double sample)
{
  return static_cast<float>(std::clamp(sample, -kFloatStageLimit, kFloatStageLimit));
}

double relaxed(const std::atomic<double>& value) { return value.load(std::memory_order_relaxed); }
int relaxed(const std::atomic<int>& value) { return value.load(std::memory_order_relaxed); }
}  // namespace

Zentrel::Zentrel(const InstanceInfo& info)
  : ZentrelBase(info, MakeConfig())
  , mShapedSilence(ShapedSilence())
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

  mMakeGraphicsFunc = [this]() { return MakeGraphics(*this, kEditorWidth, kEditorHeight, kEditorFPS, kEditorScale); };
  mLayoutFunc = [](IGraphics* pGraphics) { LayoutEditor(pGraphics); };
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

Zentrel::CookedValues Zentrel::GetCookedValues() const
{
  return {relaxed(mInputGain),    relaxed(mOutputGain),   relaxed(mThreshold),
          relaxed(mDCThreshold),  relaxed(mSidechainFreq), relaxed(mMix),
          relaxed(mTimeConstant), relaxed(mBypass),       relaxed(mExternalSidechain)};
}

void Zentrel::OnReset()
{
  const double sampleRate = GetSampleRate();
  mCompL.prepare(sampleRate);
  mCompR.prepare(sampleRate);
  mConv.prepare(static_cast<float>(sampleRate), kConvBlockSize, mInstructionSet);
  mHarmL.useInstructionSet(mInstructionSet);
  mHarmR.useInstructionSet(mInstructionSet);
  mDryDelayL.reset();
  mDryDelayR.reset();
  mDCBlockL.prepare(static_cast<float>(sampleRate));
  mDCBlockR.prepare(static_cast<float>(sampleRate));

  // No input puts a non-finite value into a state; should one ever hold it, the reset clears it.
  // Finite contents stay: the dry delays replay theirs and the sidechain filters resume from theirs.
  for (maxiDelayline* line : {&mDryDelayL, &mDryDelayR})
    for (double& slot : line->memory)
      slot = FiniteOrSilence(slot);
  for (Biquad* filter : {&mSidechainHPL, &mSidechainHPR})
  {
    filter->z1 = FiniteOrSilence(filter->z1);
    filter->z2 = FiniteOrSilence(filter->z2);
  }
  if (!std::isfinite(mVU.value))
  {
    mVU = VUClass{};
    mMeterValue = mVU.value;
  }
  mWetGain = WetGainFor(sampleRate);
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

  static_assert(kSliceFrames == kConvBlockSize, "a slice ends where the convolution completes a block");
  for (int offset = 0; offset < nFrames;)
  {
    const int n = std::min(nFrames - offset, kConvBlockSize - mConv.position());
    ProcessSlice(inputs, outputs, offset, n, sampleRate);
    offset += n;
  }

  mMeterHandOver.store(mMeterValue, std::memory_order_relaxed);
}

// The chain over frames [offset, offset + nFrames): the stages that keep no state from frame to
// frame run over the slice's arrays, the others frame by frame, each block of a channel on its
// own (the channels share no state). The values that the chain reads per frame are read once for
// the slice: within one ProcessBlock call only OnParamChange on another thread can change them, and
// a change seen at the next slice is one that could as well have become visible then.
void Zentrel::ProcessSlice(double** inputs, double** outputs, int offset, int nFrames, double sampleRate)
{
  const double inputGain = relaxed(mInputGain);
  const double outputGain = relaxed(mOutputGain);
  const double mix = relaxed(mMix);
  const double wetGain = mWetGain;
  const bool externalKey = relaxed(mExternalSidechain) != 0;
  const bool filterKey = relaxed(mSidechainFreq) != 0.0;
  const bool processed = relaxed(mBypass) != 0;
  ChainSlice& s = mSlice;
  ZTLHARM* const shapers[] = {&mHarmL, &mHarmR};
  Biquad* const keyFilters[] = {&mSidechainHPL, &mSidechainHPR};
  ZTLCOMP* const compressors[] = {&mCompL, &mCompR};
  maxiDelayline* const dryDelays[] = {&mDryDelayL, &mDryDelayR};
  DCBlocker* const dcBlockers[] = {&mDCBlockL, &mDCBlockR};

  // Every input of the slice is read before any output is written, so outputs may be the inputs' memory.
  for (int c = 0; c < 2; ++c)
  {
    // Non-finite host samples read as silence before any block or state sees them.
    const double* in = inputs[c] + offset;
    for (int i = 0; i < nFrames; ++i)
      s.in[c][i] = FiniteOrSilence(in[i]);
    if (externalKey)
    {
      const double* key = inputs[2 + c] + offset;
      for (int i = 0; i < nFrames; ++i)
        s.key[c][i] = FiniteOrSilence(key[i]);
    }
    for (int i = 0; i < nFrames; ++i)
      s.shaped[c][i] = s.in[c][i] * inputGain;
    shapers[c]->process(s.shaped[c], nFrames, kHarmonicDrive);
    // Each shaped sample, less the shaper's output for silence, is divided by the gain that drove it
    // before it enters the convolution's ~93 ms memory: a change of input gain then never rescales
    // samples driven at another gain, and silence convolves to exact silence.
    for (int i = 0; i < nFrames; ++i)
      s.unDriven[c][i] = static_cast<float>((s.shaped[c][i] - mShapedSilence) / inputGain);
  }

  mConv.process(s.unDriven[0], s.unDriven[1], s.convolved[0], s.convolved[1], nFrames);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < nFrames; ++i)
      s.wet[c][i] = static_cast<double>(s.convolved[c][i]) * wetGain;

  // Frame by frame from here on, where a block carries state, both channels in one pass: their
  // blocks share no state, so the two chains of dependent operations overlap.
  for (int i = 0; i < nFrames; ++i)
    for (int c = 0; c < 2; ++c)
    {
      // The internal key is the wet signal at the driven level.
      float key = ToFloatStage(externalKey ? s.key[c][i] : s.wet[c][i] * inputGain);
      if (filterKey)
        key = ToFloatStage(keyFilters[c]->process(static_cast<double>(key)));
      s.gain[c][i] = static_cast<double>(compressors[c]->process(key));
    }

  for (int c = 0; c < 2; ++c)
  {
    dryDelays[c]->dl(s.in[c], s.dry[c], nFrames, kDryDelayLength);
    for (int i = 0; i < nFrames; ++i)
    {
      const double compressed = ((s.wet[c][i] * s.gain[c][i]) * outputGain) * kOutputMakeup;
      s.mix[c][i] = (1.0 - mix) * s.dry[c][i] + compressed * mix;
    }
  }

  double* out[2] = {outputs[0] + offset, outputs[1] + offset};
  if (!processed)
  {
    // The plain input, delayed by the reported latency like the processed signal.
    for (int c = 0; c < 2; ++c)
      std::copy_n(s.dry[c], nFrames, out[c]);
  }
  for (int i = 0; i < nFrames; ++i)
  {
    if (processed)
      for (int c = 0; c < 2; ++c)
        out[c][i] = static_cast<double>(dcBlockers[c]->process(ToFloatStage(s.mix[c][i])));
    // The meter follows the channel with the lesser gain reduction; a right
    // channel that does not compress at all leaves it to the left one.
    const double meterInput = s.gain[1][i] == 1.0 ? s.gain[0][i] : std::fmax(s.gain[0][i], s.gain[1][i]);
    mMeterValue = mVU.Process(meterInput, sampleRate);
  }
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

// ---------------------------------------------------------------------------------------------
// Editor: the graphics factory, the layout and the value-bubble actions.

IGraphics* MakeGraphics(IGEditorDelegate& dlg, int width, int height, int fps, float scale)
{
  auto* graphics = new IGraphicsLinux(dlg, width, height, fps, scale);
#if defined(ZENTREL_VST3)
  graphics->SetResourcePath(GetBundleResourcePath());
#endif
  graphics->SetSharedResourcesSubPath(zentrel_config::kPluginName);
  return graphics;
}

namespace
{
enum class ControlKind { Knob, Switch, Meter };

struct ControlRow
{
  ControlKind kind;
  float x;
  float y;
  const char* image;
  int frames;
  EParams param;
  double gearing;
};

// In drawing order; later rows are drawn above earlier ones.
constexpr ControlRow kControlTable[] = {
  {ControlKind::Knob, 388.f, 46.f, "KNOB.png", 81, kInputGain, 4.0},
  {ControlKind::Knob, 389.f, 200.f, "KNOB.png", 81, kOutput, 4.0},
  {ControlKind::Knob, 509.f, 46.f, "KNOB.png", 81, kThreshold, 4.0},
  {ControlKind::Knob, 241.f, 200.f, "KNOB.png", 81, kDCThreshold, 4.0},
  {ControlKind::Knob, 101.f, 200.f, "KNOB.png", 81, kSidechainFilter, 4.0},
  {ControlKind::Knob, 629.f, 200.f, "KNOB.png", 81, kMix, 4.0},
  {ControlKind::Knob, 629.f, 50.f, "TIME.png", 6, kTimeConstant, 2.0},
  {ControlKind::Switch, 296.f, 67.f, "SW.png", 2, kBypass, 0.0},
  {ControlKind::Switch, 530.f, 220.f, "SW.png", 2, kExternalSidechain, 0.0},
  {ControlKind::Meter, 132.f, 47.f, "VU.png", 101, kMeter, 0.0},
};

IControl* MakeControl(const ControlRow& row, const IBitmap& bitmap)
{
  switch (row.kind)
  {
  case ControlKind::Knob: return new IBKnobControl(row.x, row.y, bitmap, row.param, EDirection::Vertical, row.gearing);
  case ControlKind::Switch: return new IBSwitchControl(row.x, row.y, bitmap, row.param);
  case ControlKind::Meter: break;
  }
  return new IBitmapControl(row.x, row.y, bitmap, row.param, EBlend::Default);
}

void ShowBubble(IControl* pCaller, float x, float y, EDirection direction)
{
  const IParam* param = pCaller->GetParam();
  if (param == nullptr)
    return;
  char text[64];
  param->GetDisplayWithLabel(param->Value(), false, text, sizeof text, true);
  pCaller->GetUI()->ShowBubbleControl(pCaller, x, y, text, direction, IRECT(0.f, 0.f, 50.f, 20.f));
}
}  // namespace

void LayoutEditor(IGraphics* pGraphics)
{
  pGraphics->AttachCornerResizer(EUIResizerMode::Scale, false, COLOR_TRANSLUCENT, COLOR_BLACK, COLOR_BLACK, 20.f);
  pGraphics->AttachBackground("BG.png");
  pGraphics->EnableMouseOver(true);
  pGraphics->EnableMultiTouch(pGraphics->PlatformSupportsMultiTouch());
  pGraphics->AttachBubbleControl(DEFAULT_TEXT);
  pGraphics->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  for (const ControlRow& row : kControlTable)
  {
    const IBitmap bitmap = pGraphics->LoadBitmap(row.image, row.frames, false, 0);
    IControl* control = pGraphics->AttachControl(MakeControl(row, bitmap), kNoTag, "");
    if (row.kind == ControlKind::Knob)
      control->SetActionFunction(ShowBubbleVerticalActionFuncSTD);
  }
}

void ShowBubbleVerticalActionFuncSTD(IControl* pCaller)
{
  const IRECT& bounds = pCaller->GetRECT();
  ShowBubble(pCaller, bounds.MW(), bounds.T, EDirection::Vertical);
}

void ShowBubbleHorizontalActionFuncSTD(IControl* pCaller)
{
  const IRECT& bounds = pCaller->GetRECT();
  ShowBubble(pCaller, bounds.R, bounds.MH(), EDirection::Horizontal);
}
