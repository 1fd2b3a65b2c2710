/*
 * Checks IParam: its default state, InitDouble and InitInt, and how Set and SetNormalized round,
 * clamp and reject values. It also checks linear normalisation and how GetDisplay and
 * GetDisplayWithLabel build text. Stepped parameters round to a whole step, continuous ones keep
 * any value in range, and non-finite input is ignored. The display takes its decimals from the
 * step. It uses a per-value display text when one is set and allowed, and puts the label after a
 * space.
 */
#include "IParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// One display request: the value, whether it is normalised, whether the label and display texts
// may be used, and the text expected.
struct DisplayCase
{
  double value;
  bool normalized;
  bool withLabel;
  bool withDisplayText;
  const char* expected;
};

void InitGain(IParam& p) { p.InitDouble("Gain", -18., -96., 0., 1., "dB"); }
void InitTrim(IParam& p) { p.InitDouble("Trim", 0., -20., 20., 0.1, "dB"); }
void InitAmount(IParam& p) { p.InitDouble("Amount", 0., 0., 10., 0.1); }
void InitFine(IParam& p) { p.InitDouble("Fine", 0., -1., 1., 0.01, "x"); }
void InitMode(IParam& p)
{
  p.InitInt("Mode", 0, 0, 5, "sel");
  p.SetDisplayText(0, "0.2ms - 0.3sec");
  p.SetDisplayText(3, "0.8ms - 5sec");
}

std::string Show(const IParam& p, const DisplayCase& c)
{
  char text[64];
  if (c.withLabel)
    p.GetDisplayWithLabel(c.value, c.normalized, text, sizeof text, c.withDisplayText);
  else
    p.GetDisplay(c.value, c.normalized, text, sizeof text, c.withDisplayText);
  return text;
}
} // namespace

TEST(IParam, UndeclaredParameterKeepsTheDefaultState)
{
  IParam p;
  EXPECT_STREQ(p.GetName(), "");
  EXPECT_STREQ(p.GetLabel(), "");
  EXPECT_STREQ(p.GetGroup(), "");
  EXPECT_EQ(p.Type(), IParam::kTypeNone);
  EXPECT_EQ(p.GetMin(), 0.0);
  EXPECT_EQ(p.GetMax(), 1.0);
  EXPECT_EQ(p.GetStep(), 1.0);
  EXPECT_EQ(p.GetDefault(), 0.0);
  EXPECT_EQ(p.Value(), 0.0);
  EXPECT_EQ(p.GetFlags(), 0);
  EXPECT_EQ(p.Shape(), IParam::ShapeLinear);
  EXPECT_EQ(p.Unit(), IParam::kUnitCustom);
  EXPECT_FALSE(p.GetStepped());
  EXPECT_EQ(p.NDisplayTexts(), 0);

  p.Set(0.37);  // not stepped: any value in range is kept
  EXPECT_EQ(p.Value(), 0.37);
  // The range is 0..1, so the normalised value equals the plain one.
  EXPECT_EQ(p.GetNormalized(), 0.37);
  p.Set(1.5);
  // A value above the range clamps to the maximum of 1.
  EXPECT_EQ(p.Value(), 1.0);
}

TEST(IParam, InitDoubleIsContinuousAndStartsAtItsDefault)
{
  IParam p;
  p.InitDouble("Gain", -18., -96., 0., 1., "dB", IParam::kFlagCannotAutomate, "grp");
  EXPECT_STREQ(p.GetName(), "Gain");
  EXPECT_STREQ(p.GetLabel(), "dB");
  EXPECT_STREQ(p.GetGroup(), "grp");
  EXPECT_EQ(p.Type(), IParam::kTypeDouble);
  EXPECT_EQ(p.Unit(), IParam::kUnitCustom);
  EXPECT_EQ(p.Unit(), 21);
  EXPECT_FALSE(p.GetStepped());
  EXPECT_FALSE(p.GetCanAutomate());
  EXPECT_EQ(p.Value(), -18.0);
  EXPECT_EQ(p.GetDefault(), -18.0);

  p.Set(-17.6);
  EXPECT_EQ(p.Value(), -17.6);
}

TEST(IParam, InitIntIsSteppedWithStepOne)
{
  IParam p;
  p.InitInt("Mode", 1, 0, 5);
  EXPECT_EQ(p.Type(), IParam::kTypeInt);
  EXPECT_TRUE(p.GetStepped());
  EXPECT_EQ(p.GetStep(), 1.0);
  EXPECT_EQ(p.Unit(), IParam::kUnitCustom);
  EXPECT_TRUE(p.GetCanAutomate());
  EXPECT_EQ(p.Value(), 1.0);
}

TEST(IParam, SetRoundsSteppedValuesHalvesAwayFromZeroThenClamps)
{
  struct Case { double in; double stored; };
  const Case cases[] = {
    {2.6, 3.0}, {2.5, 3.0}, {2.4999, 2.0}, {-2.5, -3.0}, {-2.6, -3.0},
    {-0.5, -1.0}, {0.5, 1.0}, {7.0, 5.0}, {-9.0, -5.0}, {-0.4, 0.0},
  };
  IParam p;
  p.InitInt("Signed", 0, -5, 5);
  for (const Case& c : cases)
  {
    p.Set(c.in);
    EXPECT_EQ(p.Value(), c.stored) << "in " << c.in;
  }
}

TEST(IParam, SetClampsContinuousValuesToTheRange)
{
  IParam p;
  InitGain(p);
  p.Set(12.0);
  EXPECT_EQ(p.Value(), 0.0);
  p.Set(-1000.0);
  EXPECT_EQ(p.Value(), -96.0);
  p.Set(-50.25);
  EXPECT_EQ(p.Value(), -50.25);
}

TEST(IParam, ValuesThatAreNotFiniteAreIgnored)
{
  const double nonFinite[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
  IParam gain;
  InitGain(gain);
  gain.Set(-30.0);
  IParam mode;
  mode.InitInt("Mode", 2, 0, 5);
  for (double v : nonFinite)
  {
    gain.Set(v);
    gain.SetNormalized(v);
    mode.Set(v);
    mode.SetNormalized(v);
    // None of the four setters moves the earlier values, -30 for gain and 2 for mode.
    EXPECT_EQ(gain.Value(), -30.0) << v;
    EXPECT_EQ(mode.Value(), 2.0) << v;
  }
}

TEST(IParam, AMeterCannotBeAutomated)
{
  IParam meter;
  meter.InitDouble("Meter", 0., 0., 1., 0.01, "", IParam::kFlagMeter);
  EXPECT_TRUE(meter.IsMeter());
  // The meter flag alone bars automation, just as kFlagCannotAutomate does.
  EXPECT_FALSE(meter.GetCanAutomate());
  EXPECT_FALSE(meter.GetStepped());
  meter.Set(0.37);
  EXPECT_EQ(meter.Value(), 0.37);

  IParam locked;
  locked.InitDouble("Locked", 0., 0., 1., 0.01, "", IParam::kFlagCannotAutomate);
  EXPECT_FALSE(locked.IsMeter());
  EXPECT_FALSE(locked.GetCanAutomate());
}

TEST(IParam, DefaultOutsideTheRangeIsLimitedToIt)
{
  IParam p;
  p.InitDouble("Odd", 5., 0., 1., 0.1);
  // A default of 5 on a 0..1 range is limited to 1, and the value starts there.
  EXPECT_EQ(p.GetDefault(), 1.0);
  EXPECT_EQ(p.Value(), 1.0);
}

TEST(IParam, NormalisationIsLinearAndClamped)
{
  IParam p;
  InitGain(p);
  EXPECT_EQ(p.ToNormalized(-96.0), 0.0);
  EXPECT_EQ(p.ToNormalized(0.0), 1.0);
  EXPECT_EQ(p.ToNormalized(-48.0), 0.5);
  EXPECT_EQ(p.ToNormalized(20.0), 1.0);
  EXPECT_EQ(p.ToNormalized(-200.0), 0.0);
  // 0.25 maps to -96 + 0.25 * 96 = -72, and inputs outside 0..1 clamp first.
  EXPECT_EQ(p.FromNormalized(0.25), -72.0);
  EXPECT_EQ(p.FromNormalized(1.5), 0.0);
  EXPECT_EQ(p.FromNormalized(-0.5), -96.0);
  // The default -18 sits 78 above the minimum of a range 96 wide.
  EXPECT_EQ(p.GetDefault(true), 78.0 / 96.0);
  EXPECT_EQ(p.GetRange(), 96.0);

  p.SetNormalized(0.5);
  EXPECT_EQ(p.Value(), -48.0);
  EXPECT_EQ(p.GetNormalized(), 0.5);
}

TEST(IParam, SetNormalizedRoundsSteppedParameters)
{
  IParam p;
  p.InitInt("Mode", 0, 0, 5);
  p.SetNormalized(0.52);  // 2.6
  EXPECT_EQ(p.Value(), 3.0);
  // 0.52 * 5 = 2.6 rounds to 3, which reads back as 3 / 5 = 0.6.
  EXPECT_EQ(p.GetNormalized(), 0.6);
}

TEST(IParam, DisplayFollowsStepLabelAndDisplayTexts)
{
  struct Row
  {
    void (*init)(IParam&);
    DisplayCase c;
  };
  // A step of 1 shows no decimals, 0.1 shows one and 0.01 shows two. A value that rounds to zero
  // shows no minus sign, so -0.4 gives "0" and -0.04 gives "0.0". Amount has no label, so no space
  // is added. A display text replaces number and label whenever the rounded value has one, so 2.6
  // and normalised 0.6 both give the text set for 3.
  const Row rows[] = {
    {InitGain, {-18.0, false, true, true, "-18 dB"}},
    {InitGain, {-17.6, false, true, true, "-18 dB"}},
    {InitGain, {-0.4, false, true, true, "0 dB"}},
    {InitGain, {-96.0, false, false, true, "-96"}},
    {InitGain, {0.5, true, true, true, "-48 dB"}},
    {InitTrim, {-0.04, false, true, true, "0.0 dB"}},
    {InitTrim, {-0.06, false, true, true, "-0.1 dB"}},
    {InitTrim, {0.0, false, true, true, "0.0 dB"}},
    {InitTrim, {12.34, false, false, true, "12.3"}},
    {InitAmount, {5.0, false, true, true, "5.0"}},
    {InitAmount, {0.0, false, true, true, "0.0"}},
    {InitFine, {-0.004, false, true, true, "0.00 x"}},
    {InitFine, {0.125, false, true, true, "0.12 x"}},
    {InitMode, {0.0, false, true, true, "0.2ms - 0.3sec"}},
    {InitMode, {3.0, false, true, true, "0.8ms - 5sec"}},
    {InitMode, {2.6, false, true, true, "0.8ms - 5sec"}},
    {InitMode, {0.6, true, true, true, "0.8ms - 5sec"}},
    {InitMode, {1.0, false, true, true, "1 sel"}},
    {InitMode, {1.0, false, false, true, "1"}},
    {InitMode, {3.0, false, true, false, "3 sel"}},
  };
  for (const Row& row : rows)
  {
    IParam p;
    row.init(p);
    EXPECT_EQ(Show(p, row.c), row.c.expected) << "value " << row.c.value;
  }
}

TEST(IParam, DisplayTextsAreKeptPerValueAndCutTo31Characters)
{
  IParam p;
  InitMode(p);
  EXPECT_EQ(p.NDisplayTexts(), 2);
  EXPECT_STREQ(p.GetDisplayText(3.0), "0.8ms - 5sec");
  // A value with no display text set gives an empty string.
  EXPECT_STREQ(p.GetDisplayText(2.0), "");

  const std::string longText(40, 'x');
  p.SetDisplayText(5, longText.c_str());
  EXPECT_EQ(p.NDisplayTexts(), 3);
  // Texts longer than 31 characters are cut to 31.
  EXPECT_EQ(std::string(p.GetDisplayText(5.0)), std::string(31, 'x'));
}

TEST(IParam, DisplayNeverWritesBeyondTheGivenSize)
{
  IParam p;
  InitGain(p);
  char text[8];
  std::memset(text, '#', sizeof text);
  // With a size of 4, "-18" and its terminator fill the buffer, the label is left out, and text[4]
  // keeps its '#'.
  p.GetDisplayWithLabel(-18.0, false, text, 4);
  EXPECT_STREQ(text, "-18");
  EXPECT_EQ(text[4], '#');
}

TEST(IParam, DisplayFunctionFormatsTheNumber)
{
  IParam p;
  p.InitDouble("Freq", 440., 20., 20000., 1., "Hz", 0, "", IParam::ShapeLinear, IParam::kUnitCustom,
               [](double value, char* out, int size) { std::snprintf(out, size, "%.1fk", value / 1000.0); });
  char text[32];
  p.GetDisplayWithLabel(440.0, false, text, sizeof text);
  EXPECT_STREQ(text, "0.4k Hz");
}
