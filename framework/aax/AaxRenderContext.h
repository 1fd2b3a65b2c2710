#pragma once

// The context the host hands the render callback, one per instance and call.
// Field indices name its slots in the component description; the nodes and
// meters a component may declare have slots the host fills for plug-ins that
// read them, which this render path does not.

#include "AAX.h"

class AAX_IEffectParameters;

enum AaxContextField : AAX_CFieldIndex
{
  kAaxFieldAudioInputs = 0,
  kAaxFieldAudioOutputs,
  kAaxFieldBufferLength,
  kAaxFieldPlugin,
  kAaxFieldSideChain,
  kAaxFieldGlobalMIDINode,
  kAaxFieldInputMIDINode,
  kAaxFieldAdditionalInputMIDINodes,  // kMaxAdditionalMIDINodes slots from here
  kAaxFieldOutputMIDINode = kAaxFieldAdditionalInputMIDINodes + kMaxAdditionalMIDINodes,
  kAaxFieldTransportNode,
  kAaxFieldMeters
};

struct AaxRenderContext
{
  float* const* mInputs;              // main input channels, then the side-chain channel
  float* const* mOutputs;             // main output channels, then auxiliary stem channels
  const int32_t* mNumSamples;
  AAX_IEffectParameters* mPlugin;     // the instance that procedure 0 created
  const int32_t* mSideChainChannel;   // index into mInputs; 0 (the main input's index) when none is connected
};

using AAX_CRenderProc = void (*)(AaxRenderContext* const* instances, int32_t numInstances);
