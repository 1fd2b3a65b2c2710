#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <atomic>

class IParam;

// What a VST3 host sees of the framework's parameters: parameter index i is ParamID i.
namespace vst3params
{
// Title and short title are the name, units the label. Double parameters are continuous (0
// steps); every other kind has (max - min) / step steps, so an undeclared parameter is a toggle.
// Automatable unless flagged otherwise; a meter is read-only (kIsReadOnly) and not automatable.
Steinberg::Vst::ParameterInfo MakeParameterInfo(int paramIdx, const IParam& param);

// The parameter's display with its label, for a normalised value.
void ValueToString(const IParam& param, double normalizedValue, Steinberg::Vst::String128 out);

// A display text of the parameter, or a number in its plain unit optionally followed by other
// text (the label); false when the text is neither.
bool StringToValue(const IParam& param, const Steinberg::Vst::TChar* text, double& normalizedValue);

// The number at the start of text (blanks and a plus sign may lead); false when there is none.
bool ParseLeadingNumber(const Steinberg::Vst::TChar* text, double& value);
} // namespace vst3params

// The wrapper's host-bypass parameter: a toggle the host uses for its own bypass. This object is
// its controller-side value; the processor keeps the flag it last received separately.
class IPlugVST3BypassParameter
{
public:
  static constexpr Steinberg::Vst::ParamID kID = 65536;

  // "Bypass", one step, default off, flags kCanAutomate | kIsBypass.
  static Steinberg::Vst::ParameterInfo Info();
  static bool IsOn(double normalizedValue) { return normalizedValue > 0.5; }
  // "on" or "off".
  static void ValueToString(double normalizedValue, Steinberg::Vst::String128 out);
  // "on", "off" or a number.
  static bool StringToValue(const Steinberg::Vst::TChar* text, double& normalizedValue);

  double GetNormalized() const { return mValue.load(std::memory_order_relaxed); }
  // Clamps into 0..1; a value that is not finite is ignored and gives false.
  bool SetNormalized(double normalizedValue);

private:
  std::atomic<double> mValue{0.0};
};
