/*
 * Turns the plug-in's IParam parameters into what a VST3 host reads: the parameter record, the
 * value as display text, and host text back into a normalized value. Text passes through
 * CopyUtf8ToUtf16 into 128-unit strings. Host text is matched against the parameter's display
 * texts first and read as a number second. IPlugVST3BypassParameter does the same for the host's
 * bypass switch and holds its value in an atomic.
 */
#include "Vst3Parameters.h"

#include "IParam.h"
#include "Utf16.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Vst = Steinberg::Vst;

namespace
{
constexpr int kString128Size = 128;

void CopyToString128(const char* text, Vst::String128 out)
{
  CopyUtf8ToUtf16(text, static_cast<int>(std::strlen(text)), out, kString128Size);
}

bool Utf16Equals(const Vst::TChar* a, const Vst::TChar* b)
{
  // Compares at most 128 units, the size of a String128, and stops at the first terminator the two
  // strings share.
  for (int i = 0; i < kString128Size; ++i)
  {
    if (a[i] != b[i])
      return false;
    if (a[i] == 0)
      return true;
  }
  return true;
}

int32_t StepCount(const IParam& param)
{
  // Double parameters, and those without a positive step (NaN included), are continuous with step
  // count 0. Otherwise a range of 10 with step 0.5 gives 20 steps.
  if (param.Type() == IParam::kTypeDouble || !(param.GetStep() > 0.0))
    return 0;
  return static_cast<int32_t>(std::max(0.0, std::round(param.GetRange() / param.GetStep())));
}

// The whole-step value whose display text is text, when the parameter has display texts.
bool FindDisplayText(const IParam& param, const Vst::TChar* text, double& plainValue)
{
  if (param.NDisplayTexts() == 0 || !param.GetStepped() || text[0] == 0)
    return false;
  const int nSteps = StepCount(param);
  // Inclusive bound: 20 steps give 21 values, starting at GetMin.
  for (int i = 0; i <= nSteps; ++i)
  {
    const double value = param.GetMin() + i * param.GetStep();
    const char* displayText = param.GetDisplayText(value);
    if (displayText[0] == 0)
      continue;
    Vst::String128 converted;
    CopyToString128(displayText, converted);
    if (Utf16Equals(converted, text))
    {
      plainValue = value;
      return true;
    }
  }
  return false;
}
} // namespace

namespace vst3params
{
Vst::ParameterInfo MakeParameterInfo(int paramIdx, const IParam& param)
{
  Vst::ParameterInfo info{};
  // The parameter's index is its VST3 ID, so IDs follow the plug-in's parameter order.
  info.id = static_cast<Vst::ParamID>(paramIdx);
  CopyToString128(param.GetName(), info.title);
  CopyToString128(param.GetName(), info.shortTitle);
  CopyToString128(param.GetLabel(), info.units);
  info.stepCount = StepCount(param);
  info.defaultNormalizedValue = param.GetDefault(true);
  info.unitId = Vst::kRootUnitId;
  // Meters are read-only and never automatable; other parameters are automatable only when they
  // allow it.
  if (param.IsMeter())
    info.flags = Vst::ParameterInfo::kIsReadOnly;
  else
    info.flags = param.GetCanAutomate() ? Vst::ParameterInfo::kCanAutomate : Vst::ParameterInfo::kNoFlags;
  return info;
}

void ValueToString(const IParam& param, double normalizedValue, Vst::String128 out)
{
  char text[kString128Size];
  param.GetDisplayWithLabel(normalizedValue, true, text, kString128Size);
  CopyToString128(text, out);
}

bool ParseLeadingNumber(const Vst::TChar* text, double& value)
{
  // Numbers are ASCII: the narrow copy ends at the first other character.
  char narrow[kString128Size];
  int n = 0;
  while (n < kString128Size - 1 && text[n] != 0 && text[n] < 0x80)
  {
    narrow[n] = static_cast<char>(text[n]);
    ++n;
  }
  const char* begin = narrow;
  const char* end = narrow + n;
  // from_chars accepts neither leading spaces nor a plus sign, so both are skipped here. It reads
  // only the leading number, so "3.5 dB" gives 3.5.
  while (begin < end && *begin == ' ')
    ++begin;
  if (begin < end && *begin == '+')
    ++begin;
  double parsed = 0.0;
  const std::from_chars_result result = std::from_chars(begin, end, parsed);
  if (result.ec != std::errc())
    return false;
  value = parsed;
  return true;
}

bool StringToValue(const IParam& param, const Vst::TChar* text, double& normalizedValue)
{
  double plainValue = 0.0;
  if (!FindDisplayText(param, text, plainValue) && !ParseLeadingNumber(text, plainValue))
    return false;
  // The matched step and the typed number are both plain values, converted to the host's
  // normalized range here.
  normalizedValue = param.ToNormalized(plainValue);
  return true;
}
} // namespace vst3params

Vst::ParameterInfo IPlugVST3BypassParameter::Info()
{
  Vst::ParameterInfo info{};
  info.id = kID;
  CopyToString128("Bypass", info.title);
  CopyToString128("Bypass", info.shortTitle);
  // One step, so the host sees two states.
  info.stepCount = 1;
  info.defaultNormalizedValue = 0.0;
  info.unitId = Vst::kRootUnitId;
  info.flags = Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass;
  return info;
}

void IPlugVST3BypassParameter::ValueToString(double normalizedValue, Vst::String128 out)
{
  CopyToString128(IsOn(normalizedValue) ? "on" : "off", out);
}

bool IPlugVST3BypassParameter::StringToValue(const Vst::TChar* text, double& normalizedValue)
{
  Vst::String128 on;
  Vst::String128 off;
  CopyToString128("on", on);
  CopyToString128("off", off);
  double number = 0.0;
  // An exact, case-sensitive "on" or "off" wins; any other text goes through the number parser and
  // IsOn.
  if (Utf16Equals(text, on))
    normalizedValue = 1.0;
  else if (Utf16Equals(text, off))
    normalizedValue = 0.0;
  else if (vst3params::ParseLeadingNumber(text, number))
    normalizedValue = IsOn(number) ? 1.0 : 0.0;
  else
    return false;
  return true;
}

bool IPlugVST3BypassParameter::SetNormalized(double normalizedValue)
{
  if (!std::isfinite(normalizedValue))
    return false;
  // Clamped, so 1.7 is stored as 1.0; NaN and infinities were refused above and never reach the
  // stored value.
  mValue.store(std::clamp(normalizedValue, 0.0, 1.0), std::memory_order_relaxed);
  return true;
}
