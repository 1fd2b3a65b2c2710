/*
 * Declares parameters, keeps their values on the step and within the range, maps between plain and
 * normalised values, and formats values as text. Set and SetNormalized both go through Constrain.
 * Display maps the value to plain, applies the step, then prefers a display text, then the display
 * function, then a number.
 */
#include "IParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Decimals needed to show multiples of step: 1 -> 0, 0.1 -> 1, 0.01 -> 2.
int DecimalsOfStep(double step)
{
  constexpr int kMaxDecimals = 10;
  double scaled = std::fabs(step);
  // Multiplies by 10 until the step is whole within 1e-6; e.g. 0.25 -> 2.5 -> 25 gives 2, and a
  // step needing 10 or more decimals gives 10.
  for (int decimals = 0; decimals < kMaxDecimals; ++decimals)
  {
    if (std::fabs(scaled - std::round(scaled)) < 1e-6)
      return decimals;
    scaled *= 10.0;
  }
  return kMaxDecimals;
}

// "-0", "-0.0", ... become "0", "0.0", ...
void DropNegativeZero(char* text)
{
  if (text[0] != '-')
    return;
  for (const char* c = text + 1; *c != '\0'; ++c)
  {
    if (*c != '0' && *c != '.')
      return;
  }
  // The strlen(text) bytes from text + 1 are the remaining characters plus the terminator, so the
  // whole string shifts left by one.
  std::memmove(text, text + 1, std::strlen(text));
}
} // namespace

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, EShape shape, EParamUnit unit,
                        DisplayFunc displayFunc)
{
  Init(kTypeDouble, name, defaultVal, minVal, maxVal, step, false, label, flags, group, shape, unit,
       std::move(displayFunc));
}

void IParam::InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label, int flags,
                     const char* group)
{
  // Step 1 and stepped, so Constrain rounds every value to a whole number.
  Init(kTypeInt, name, defaultVal, minVal, maxVal, 1.0, true, label, flags, group, ShapeLinear, kUnitCustom,
       nullptr);
}

void IParam::Init(EParamType type, const char* name, double defaultVal, double minVal, double maxVal,
                  double step, bool stepped, const char* label, int flags, const char* group, EShape shape,
                  EParamUnit unit, DisplayFunc displayFunc)
{
  mType = type;
  mName = name != nullptr ? name : "";
  mLabel = label != nullptr ? label : "";
  mGroup = group != nullptr ? group : "";
  mMin = minVal;
  mMax = maxVal;
  mStep = step;
  mStepped = stepped;
  mFlags = flags;
  mShape = shape;
  mUnit = unit;
  mDisplayFunc = std::move(displayFunc);
  mDisplayPrecision = DecimalsOfStep(step);
  // The default is constrained as well, e.g. default 5 on 0..1 becomes 1, and it becomes the
  // initial value.
  mDefault = Constrain(defaultVal);
  Set(mDefault);
}

void IParam::SetDisplayText(double value, const char* text)
{
  DisplayText entry{value, {}};
  // snprintf cuts the text to the 31-character buffer and always terminates it.
  std::snprintf(entry.text, sizeof entry.text, "%s", text != nullptr ? text : "");
  mDisplayTexts.push_back(entry);
}

double IParam::Constrain(double value) const
{
  if (mStepped && mStep > 0.0)
    value = std::round(value / mStep) * mStep;
  if (value < mMin)
    value = mMin;
  if (value > mMax)
    value = mMax;
  return value;
}

void IParam::Set(double value)
{
  if (!std::isfinite(value))
    return;
  mValue.store(Constrain(value), std::memory_order_relaxed);
}

bool IParam::SetNormalized(double normalizedValue)
{
  if (!std::isfinite(normalizedValue))
    return false;
  Set(FromNormalized(normalizedValue));
  return true;
}

double IParam::ToNormalized(double plainValue) const
{
  const double range = GetRange();
  // A zero, negative or NaN range gives 0 instead of dividing by it.
  if (!(range > 0.0))
    return 0.0;
  return std::clamp((plainValue - mMin) / range, 0.0, 1.0);
}

double IParam::FromNormalized(double normalizedValue) const
{
  return mMin + std::clamp(normalizedValue, 0.0, 1.0) * GetRange();
}

const char* IParam::GetDisplayText(double value) const
{
  for (const DisplayText& entry : mDisplayTexts)
  {
    // Exact comparison: only a value that lands precisely on the registered one matches, which is
    // why FormatDisplay constrains stepped values first.
    if (entry.value == value)
      return entry.text;
  }
  return "";
}

bool IParam::FormatDisplay(double value, bool normalized, char* out, int size, bool withDisplayText) const
{
  if (out == nullptr || size <= 0)
    return false;
  double plain = normalized ? FromNormalized(value) : value;
  if (mStepped)
    plain = Constrain(plain);

  if (withDisplayText)
  {
    const char* text = GetDisplayText(plain);
    if (text[0] != '\0')
    {
      std::snprintf(out, static_cast<size_t>(size), "%s", text);
      return true;
    }
  }

  if (mDisplayFunc)
  {
    mDisplayFunc(plain, out, size);
    // Returns false because only a display text counts as text, so GetDisplayWithLabel still
    // appends the label.
    return false;
  }
  std::snprintf(out, static_cast<size_t>(size), "%.*f", mDisplayPrecision, plain);
  DropNegativeZero(out);
  return false;
}

void IParam::GetDisplay(double value, bool normalized, char* out, int size, bool withDisplayText) const
{
  FormatDisplay(value, normalized, out, size, withDisplayText);
}

void IParam::GetDisplayWithLabel(double value, bool normalized, char* out, int size, bool withDisplayText) const
{
  const bool shownAsText = FormatDisplay(value, normalized, out, size, withDisplayText);
  if (shownAsText || mLabel.empty() || out == nullptr || size <= 0)
    return;
  const size_t used = std::strlen(out);
  // Appends after the text already written; snprintf cuts the label to the space that is left.
  std::snprintf(out + used, static_cast<size_t>(size) - used, " %s", mLabel.c_str());
}
