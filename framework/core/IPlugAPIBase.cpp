/*
 * Stores an editor gesture in the parameter, then tells the host and the plug-in, in that order.
 */
#include "IPlugAPIBase.h"

void IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (param == nullptr || !param->SetNormalized(normalizedValue))
    return;
  InformHostOfParamChange(paramIdx, param->GetNormalized());
  OnParamChange(paramIdx, kUI, -1);
}
