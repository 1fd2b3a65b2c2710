#include "IPlugHeadless.h"

#include <cmath>

void IPlugHeadless::SetupProcessing(double sampleRate, int maxBlockSize)
{
  SetSampleRate(sampleRate);
  SetBlockSize(maxBlockSize);
  OnReset();
}

void IPlugHeadless::SetParameterFromHost(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (param == nullptr || !std::isfinite(normalizedValue))
    return;
  param->SetNormalized(normalizedValue);
  OnParamChange(paramIdx, kHost, -1);
}
