/*
 * Drives set-up and host automation without a host API. OnReset runs only after both the rate and
 * the block size are stored, and automation reaches OnParamChange only once the parameter has
 * accepted the value.
 */
#include "IPlugHeadless.h"

void IPlugHeadless::SetupProcessing(double sampleRate, int maxBlockSize)
{
  SetSampleRate(sampleRate);
  SetBlockSize(maxBlockSize);
  OnReset();
}

void IPlugHeadless::SetParameterFromHost(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (param == nullptr || !param->SetNormalized(normalizedValue))
    return;
  OnParamChange(paramIdx, kHost, -1);
}
