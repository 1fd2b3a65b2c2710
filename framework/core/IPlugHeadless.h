#pragma once

#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"

// A plug-in base without a host API, driven directly the way a host wrapper
// drives the framework; used by tests and offline tools.
class IPlugHeadless : public IPlugAPIBase, public IPlugProcessor
{
public:
  IPlugHeadless(const InstanceInfo&, const Config& config) : IPlugAPIBase(config), IPlugProcessor(config) {}

  // Applies every parameter once: OnParamReset(kReset).
  void Initialize() { OnParamReset(kReset); }
  // Stores the sample rate and the block size, then OnReset.
  void SetupProcessing(double sampleRate, int maxBlockSize);
  void Process(const double* const* inputs, int nInputs, double* const* outputs, int nOutputs, int nFrames)
  {
    ProcessBuffers(inputs, nInputs, outputs, nOutputs, nFrames);
  }
  void Process(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int nFrames)
  {
    ProcessBuffers(inputs, nInputs, outputs, nOutputs, nFrames);
  }
  // A host automation point: stores the value (rounded and clamped), then
  // OnParamChange(idx, kHost, -1). An index without a parameter, or a value
  // that is not finite, is ignored.
  void SetParameterFromHost(int paramIdx, double normalizedValue);
};
