/*
 * Sends parameter changes to the plug-in's index-only hook, and delegate values to an open
 * editor's control sink.
 */
#include "IEditorDelegate.h"

#include "IParam.h"

void IEditorDelegate::OnParamChange(int paramIdx, EParamSource, int)
{
  OnParamChange(paramIdx);
}

void IEditorDelegate::OnParamReset(EParamSource source)
{
  for (int i = 0; i < mNParams; ++i)
  {
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  if (!mControlSink)
    return;
  const IParam* param = GetParam(paramIdx);
  if (param == nullptr)
    return;
  // The sink always receives a normalised value.
  mControlSink(paramIdx, normalized ? value : param->ToNormalized(value));
  OnParamChangeUI(paramIdx, kDelegate);
}
