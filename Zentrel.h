#pragma once

#include <atomic>

#if defined(ZENTREL_VST3)
#include "IPlugVST3.h"
using ZentrelBase = IPlugVST3;
#elif defined(ZENTREL_AAX)
#include "IPlugAAX.h"
using ZentrelBase = IPlugAAX;
#else
#include "IPlugHeadless.h"
using ZentrelBase = IPlugHeadless;
#endif

#include "Biquad.h"
#include "DCBlocker.h"
#include "VUClass.h"
#include "InstructionSet.h"
#include "StereoConvolution.h"
#include "ZTLCOMP.h"
#include "ZTLHARM.h"
#include "maxiDelayline.h"

enum EParams
{
  kInputGain = 0,
  kThreshold,
  kOutput,
  kSidechainFilter,
  kDCThreshold,
  kMix,
  kMeter,
  kTimeConstant,
  kBypass,
  kExternalSidechain,
  kNumParams
};

// The vari-mu compressor: input gain, waveshaper, convolution with the
// built-in response, feed-forward compressor, dry/wet mix against the
// 64-sample-delayed dry input, DC blocker; a VU meter follows the gain.
// Large (two 44,100-sample delay lines by value): always create it on the heap.
class Zentrel final : public ZentrelBase
{
public:
  explicit Zentrel(const InstanceInfo& info);

  void OnParamChange(int paramIdx) override;
  void OnReset() override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  bool SerializeState(IByteChunk& chunk) const override;
  int UnserializeState(const IByteChunk& chunk, int startPos) override;
  // Applies the latest finished block's meter value to the editor (UI thread).
  void OnIdle() override;

  using ZentrelBase::OnParamChange;

  // The nine cooked parameter values, each taken with one relaxed load. The cooking rules are fixed
  // bit for bit, and the audio shows them only through single-precision stages, so tests read them here.
  struct CookedValues
  {
    double inputGain;
    double outputGain;
    double threshold;
    double dcThreshold;
    double sidechainFreq;
    double mix;
    int timeConstant;
    int bypass;
    int externalSidechain;
  };
  CookedValues GetCookedValues() const;

private:
  // Tests plant non-finite values in the state that a reset keeps, to show that the reset clears
  // them: no input can put one there.
  friend struct ZentrelStateProbe;
  // Tests run the chain on each instruction set in turn, to compare each with the plain one.
  friend struct ZentrelInstructionSetProbe;

  // The chain runs in slices of at most this many frames, each within one block of the
  // convolution, over the arrays of ChainSlice.
  static constexpr int kSliceFrames = 64;

  // The working arrays of one slice, per channel (left, right).
  struct ChainSlice
  {
    double in[2][kSliceFrames];       // the main inputs, non-finite samples read as 0
    double key[2][kSliceFrames];      // the sidechain inputs, likewise (external key only)
    double shaped[2][kSliceFrames];   // the driven input, then waveshaped in place
    float unDriven[2][kSliceFrames];  // what the convolution gets
    float convolved[2][kSliceFrames];
    double wet[2][kSliceFrames];      // the convolution's output times the rate's wet gain
    double gain[2][kSliceFrames];     // the compressor's gain
    double dry[2][kSliceFrames];      // the dry delay's output
    double mix[2][kSliceFrames];      // the dry/wet mix, before the DC blocker
  };

  void ProcessSlice(double** inputs, double** outputs, int offset, int nFrames, double sampleRate);

  // Cooked parameter values: written by OnParamChange on any thread, read by
  // ProcessBlock with relaxed loads, once per block or once per slice.
  std::atomic<double> mInputGain{0.0};
  std::atomic<double> mOutputGain{0.0};
  std::atomic<double> mThreshold{0.0};
  std::atomic<double> mDCThreshold{0.0};
  std::atomic<double> mSidechainFreq{0.0};
  std::atomic<double> mMix{0.0};
  std::atomic<int> mTimeConstant{0};
  std::atomic<int> mBypass{0};
  std::atomic<int> mExternalSidechain{0};

  ZTLCOMP mCompL;
  ZTLCOMP mCompR;
  VUClass mVU;
  Biquad mSidechainHPL;
  Biquad mSidechainHPR;
  StereoConvolution mConv;
  ZTLHARM mHarmL;
  ZTLHARM mHarmR;
  maxiDelayline mDryDelayL;
  maxiDelayline mDryDelayR;
  DCBlocker mDCBlockL;
  DCBlocker mDCBlockR;

  // The kernels' instruction set, applied by OnReset: the widest this processor has.
  InstructionSet mInstructionSet = InstructionSet::automatic;
  ChainSlice mSlice;
  // The meter value of the latest frame, carried between blocks.
  double mMeterValue = 0.0;

  // The waveshaper's output for an input of 0 at the chain's drive.
  const double mShapedSilence;
  // The convolution's wet gain at the sample rate of the latest OnReset.
  double mWetGain = 0.0;
  // The meter value of the latest finished block, for the UI thread.
  std::atomic<double> mMeterHandOver{0.0};
};

// Creates an instance under the process-wide creation lock; never returns null.
Zentrel* MakePlug(const InstanceInfo& info);

class IControl;
class IGraphics;
class IGEditorDelegate;

// The editor: a graphics context with the plug-in's settings (its resource folders), and the
// layout that fills it.
IGraphics* MakeGraphics(IGEditorDelegate& dlg, int width, int height, int fps, float scale);
void LayoutEditor(IGraphics* pGraphics);

// Knob actions: show the bound parameter's value with its label in the context's bubble, above the
// control's top edge (vertical) or beside its right edge (horizontal), in a content box of at
// least 50 x 20 units. A control without a parameter shows no bubble.
void ShowBubbleVerticalActionFuncSTD(IControl* pCaller);
void ShowBubbleHorizontalActionFuncSTD(IControl* pCaller);
