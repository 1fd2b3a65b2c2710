#pragma once

#include "EParamSource.h"

#include <functional>

class IParam;

// The plug-in side that an editor talks to: parameter-change notifications and
// the route of delegate values to the editor's controls.
class IEditorDelegate
{
public:
  // Receives a normalised value for the editor's controls bound to paramIdx.
  using ControlSink = std::function<void(int paramIdx, double normalizedValue)>;

  explicit IEditorDelegate(int nParams) : mNParams(nParams) {}
  virtual ~IEditorDelegate() = default;

  int NParams() const { return mNParams; }
  // The parameter object of an index, or nullptr outside 0..NParams()-1.
  virtual IParam* GetParam(int) { return nullptr; }
  virtual const IParam* GetParam(int) const { return nullptr; }

  // Every parameter change goes through here; plug-ins see only the index.
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1);
  virtual void OnParamChange(int) {}
  virtual void OnParamChangeUI(int, EParamSource) {}

  // For every index in order: OnParamChange(idx, source, -1), then OnParamChangeUI(idx, source).
  void OnParamReset(EParamSource source);

  // After a state restore; an editor sets its bound controls from the parameters.
  virtual void OnRestoreState() {}

  // Hands a value to the editor's controls bound to paramIdx (plain values are
  // normalised through the parameter), then calls OnParamChangeUI(paramIdx,
  // kDelegate). Changes no parameter. With no editor open (no sink) it does nothing.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);

  // An open editor installs its sink; closing the editor installs nullptr.
  void SetControlSink(ControlSink sink) { mControlSink = std::move(sink); }
  bool HasControlSink() const { return static_cast<bool>(mControlSink); }

private:
  int mNParams;
  ControlSink mControlSink;
};
