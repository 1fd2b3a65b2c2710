#pragma once

#include "IPluginBase.h"

// The part of a plug-in that a host API wrapper talks to: editor gestures,
// idle calls and host requests. Wrappers override InformHostOfParamChange.
class IPlugAPIBase : public IPluginBase
{
public:
  explicit IPlugAPIBase(const Config& config) : IPluginBase(config) {}

  // An editor gesture: stores the value (rounded and clamped), informs the host
  // with the stored normalised value, then OnParamChange(idx, kUI, -1).
  // An index without a parameter, or a value that is not finite, is ignored.
  void SetParameterValue(int paramIdx, double normalizedValue);

  // Editor gestures reach the parameter through SetParameterValue.
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    SetParameterValue(paramIdx, normalizedValue);
  }

  virtual void InformHostOfParamChange(int, double) {}
  // Called periodically on the UI thread.
  virtual void OnIdle() {}
  virtual bool OnHostRequestingAboutBox() { return false; }
  virtual bool OnHostRequestingProductHelp() { return false; }
};
