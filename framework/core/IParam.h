#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// One plug-in parameter: its declaration and its plain (not normalised) value.
// The value is atomic so the audio, UI and host threads may read and write it
// without locks. Declaration (Init*, SetDisplayText) happens at construction
// time only; everything else is allocation-free.
class IParam
{
public:
  enum EParamType { kTypeNone, kTypeBool, kTypeInt, kTypeEnum, kTypeDouble };
  enum EParamUnit { kUnitCustom = 21 };
  // kFlagMeter: a value the plug-in reports (a meter); hosts may read it but not automate it.
  enum EFlags { kFlagsNone = 0, kFlagCannotAutomate = 1 << 0, kFlagMeter = 1 << 1 };
  enum EShape { ShapeLinear };

  // Formats a plain value into out (size bytes, zero-terminated).
  using DisplayFunc = std::function<void(double value, char* out, int size)>;

  static constexpr int kMaxDisplayTextLength = 31;

  // Undeclared state: no name, type none, range 0..1, step 1, not stepped, value 0.
  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // A continuous parameter; step only sets the number of decimals shown.
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "",
                  EShape shape = ShapeLinear, EParamUnit unit = kUnitCustom,
                  DisplayFunc displayFunc = nullptr);

  // A stepped whole-number parameter (step 1, custom unit).
  void InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label = "",
               int flags = 0, const char* group = "");

  // Shows text in place of the number for this exact value; text is cut to 31 characters.
  void SetDisplayText(double value, const char* text);

  // Stores a plain value: stepped parameters round to their step (halves away
  // from zero), then the value is raised to the minimum and lowered to the maximum.
  // A value that is not finite (NaN, +-Inf) is ignored: the parameter keeps its value.
  void Set(double value);
  // As Set; a normalised value that is not finite is ignored and gives false.
  bool SetNormalized(double normalizedValue);
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  double GetNormalized() const { return ToNormalized(Value()); }
  // The normalised value that SetNormalized would store: on the step, within the range.
  double ConstrainNormalized(double normalizedValue) const
  {
    return ToNormalized(Constrain(FromNormalized(normalizedValue)));
  }

  // Linear mapping between the range and 0..1; both clamp to their target range.
  double ToNormalized(double plainValue) const;
  double FromNormalized(double normalizedValue) const;

  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetStep() const { return mStep; }
  double GetRange() const { return mMax - mMin; }
  bool GetStepped() const { return mStepped; }
  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  EShape Shape() const { return mShape; }
  int GetFlags() const { return mFlags; }
  bool GetCanAutomate() const { return (mFlags & (kFlagCannotAutomate | kFlagMeter)) == 0; }
  bool IsMeter() const { return (mFlags & kFlagMeter) != 0; }

  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // The display text for exactly this plain value, or "" when there is none.
  const char* GetDisplayText(double value) const;

  // Number shown with as many decimals as the step has ("-0" never appears),
  // or the display text for the value when withDisplayText and one exists.
  // Stepped parameters show the value they would store.
  void GetDisplay(double value, bool normalized, char* out, int size, bool withDisplayText = true) const;
  // As GetDisplay, followed by a blank and the label unless a display text was shown.
  void GetDisplayWithLabel(double value, bool normalized, char* out, int size, bool withDisplayText = true) const;

private:
  struct DisplayText
  {
    double value;
    char text[kMaxDisplayTextLength + 1];
  };

  void Init(EParamType type, const char* name, double defaultVal, double minVal, double maxVal,
            double step, bool stepped, const char* label, int flags, const char* group, EShape shape,
            EParamUnit unit, DisplayFunc displayFunc);
  double Constrain(double value) const;
  bool FormatDisplay(double value, bool normalized, char* out, int size, bool withDisplayText) const;

  std::string mName;
  std::string mLabel;
  std::string mGroup;
  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  EShape mShape = ShapeLinear;
  int mFlags = kFlagsNone;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  bool mStepped = false;
  int mDisplayPrecision = 0;
  DisplayFunc mDisplayFunc;
  std::vector<DisplayText> mDisplayTexts;
  std::atomic<double> mValue{0.0};
};
