#include "PluginHarness.h"

#include "IBitmapControls.h"
#include "IBubbleControl.h"
#include "IByteChunk.h"
#include "ICornerResizerControl.h"
#include "IGraphics.h"
#include "StandInResources.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>

using namespace plugtest;
using standin::DrawnFrame;
using standin::FrameDrawnAt;

namespace
{
// The control table's rows, attached after the background (control 0).
enum Row { kInputGainKnob = 1, kOutputKnob, kThresholdKnob, kDCThresholdKnob, kSidechainKnob, kMixKnob,
           // Row numbers are control indices, so the meter at 10 makes 11 controls together with
           // the background. Knobs come before kBypassSwitch, which the table test relies on.
           kTimeKnob, kBypassSwitch, kSidechainSwitch, kMeterControl };

// A Zentrel instance whose editor finds the stand-in images and counts the factory's calls.
class EditorFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    plug = MakeInitialized();
    auto make = plug->mMakeGraphicsFunc;
    plug->mMakeGraphicsFunc = [this, make]() {
      ++factoryCalls;
      IGraphics* graphics = make();
      graphics->SetResourcePath(standin::EditorImages().Path());
      return graphics;
    };
  }

  IGraphics& Open()
  {
    plug->OpenWindow(nullptr);
    return *plug->GetUI();
  }

  IControl& Control(int row) { return *plug->GetUI()->GetControl(row); }
  double Value(int paramIdx) const { return plug->GetParam(paramIdx)->Value(); }

  // Press at the control's middle, move by dy units in steps, release.
  void Drag(int row, std::initializer_list<float> steps, IMouseMod mod = {})
  {
    // Steps are relative and accumulate from the control's vertical middle. An empty list gives a
    // press and release with no movement. The left button is forced on whatever modifiers are
    // passed.
    IGraphics& g = *plug->GetUI();
    const IRECT r = Control(row).GetRECT();
    float y = r.MH();
    mod.L = true;
    g.OnMouseDown(r.MW(), y, mod);
    for (float dy : steps)
    {
      y += dy;
      g.OnMouseDrag(r.MW(), y, mod);
    }
    g.OnMouseUp(r.MW(), y, mod);
  }

  // A double-click replaces the press, and a release follows in both cases.
  void Click(int row, bool twice = false)
  {
    IGraphics& g = *plug->GetUI();
    const IRECT r = Control(row).GetRECT();
    IMouseMod mod;
    mod.L = true;
    if (twice)
      g.OnMouseDblClick(r.MW(), r.MH(), mod);
    else
      g.OnMouseDown(r.MW(), r.MH(), mod);
    g.OnMouseUp(r.MW(), r.MH(), mod);
  }

  const IBubbleControl& Bubble() { return *plug->GetUI()->GetBubbleControl(0); }

  std::unique_ptr<Zentrel> plug;
  int factoryCalls = 0;
};

struct ControlExpectation
{
  int row;
  IRECT bounds;
  int paramIdx;
  DrawnFrame frame;
};

// The design size is 815 x 331 at draw scale 1.2, giving a 978 x 397 window (331 x 1.2 = 397.2).
// The scale limits 0.6 and 2.4 are half and double the design scale.
TEST_F(EditorFixture, OpensAtTheDesignSizeWithTheControlTableShowingTheDefaults)
{
  IGraphics& g = Open();
  EXPECT_EQ(factoryCalls, 1);
  EXPECT_EQ(g.Width(), 815);
  EXPECT_EQ(g.Height(), 331);
  EXPECT_EQ(g.GetDrawScale(), 1.2f);
  EXPECT_EQ(g.FPS(), 60);
  EXPECT_EQ(g.GetMinScale(), 0.6f);
  EXPECT_EQ(g.GetMaxScale(), 2.4f);
  EXPECT_EQ(g.WindowWidth(), 978);
  EXPECT_EQ(g.WindowHeight(), 397);
  EXPECT_TRUE(g.MouseOverEnabled());
  EXPECT_FALSE(g.MultiTouchEnabled());
  EXPECT_TRUE(g.HasFont("Roboto-Regular"));
  ASSERT_EQ(g.NControls(), 11);
  ASSERT_EQ(g.NBubbleControls(), 1);
  ASSERT_NE(g.GetCornerResizer(), nullptr);
  EXPECT_EQ(g.GetControl(0)->GetRECT(), IRECT(0, 0, 816, 331));
  EXPECT_EQ(g.GetControl(0)->GetParamIdx(), kNoParameter);

  using namespace standin;
  // Frames count from 1. At defaults the input gain knob shows frame 66 of 81, and the time knob,
  // sidechain switch and meter show their first frame.
  const ControlExpectation table[] = {
    {kInputGainKnob, {388, 46, 478, 136}, kInputGain, {66, kKnobTag}},
    {kOutputKnob, {389, 200, 479, 290}, kOutput, {41, kKnobTag}},
    {kThresholdKnob, {509, 46, 599, 136}, kThreshold, {1, kKnobTag}},
    {kDCThresholdKnob, {241, 200, 331, 290}, kDCThreshold, {41, kKnobTag}},
    {kSidechainKnob, {101, 200, 191, 290}, kSidechainFilter, {1, kKnobTag}},
    {kMixKnob, {629, 200, 719, 290}, kMix, {81, kKnobTag}},
    {kTimeKnob, {629, 50, 714, 135}, kTimeConstant, {1, kTimeTag}},
    {kBypassSwitch, {296, 67, 343, 114}, kBypass, {2, kSwitchTag}},
    {kSidechainSwitch, {530, 220, 577, 267}, kExternalSidechain, {1, kSwitchTag}},
    {kMeterControl, {132, 47, 250, 100}, kMeter, {1, kMeterTag}},
  };
  for (const ControlExpectation& row : table)
  {
    SCOPED_TRACE(row.row);
    const IControl& control = Control(row.row);
    EXPECT_EQ(control.GetRECT(), row.bounds);
    EXPECT_EQ(control.GetParamIdx(), row.paramIdx);
    EXPECT_EQ(FrameDrawnAt(g, row.bounds), row.frame);
    // Only knobs carry an action function. Switches and the meter have none.
    const bool isKnob = row.row <= kTimeKnob;
    EXPECT_EQ(static_cast<bool>(control.GetActionFunction()), isKnob);
  }
  // A point covered by no control shows the single background frame.
  EXPECT_EQ(FrameDrawnAt(g, IRECT(10, 10, 20, 20)), (DrawnFrame{1, kBackgroundTag}));
}

TEST_F(EditorFixture, MeterShowsTheHandedOverValueLimitedToItsRange)
{
  IGraphics& g = Open();
  const IRECT meter = Control(kMeterControl).GetRECT();
  // The frame is 1 plus the value clamped to [0, 1] times 100, rounded: 0.123 gives 12.3, rounded
  // to 12, so frame 13; 1.01 clamps to 101; -1 clamps to 1.
  const std::pair<double, int> cases[] = {{1.0, 101}, {1.01, 101}, {0.5, 51}, {0.0, 1}, {-1.0, 1}, {0.123, 13}};
  for (const auto& [value, frame] : cases)
  {
    plug->SendParameterValueFromDelegate(kMeter, value, false);
    g.OnDisplayTimer(0.0);
    EXPECT_EQ(FrameDrawnAt(g, meter), (DrawnFrame{frame, standin::kMeterTag})) << value;
  }
  EXPECT_EQ(Value(kMeter), 0.0) << "the hand-over changes no parameter";
}

TEST_F(EditorFixture, IdleCallAppliesTheLatestBlockMeterValueOnlyWhileOpen)
{
  plug->SetupProcessing(44100.0, 256);
  SetParam(*plug, kInputGain, 0);
  Buffers loud = Buffers::StereoNoise(20000, 0.9, 0.8, 7);
  // 0 dB input gain cooks to +12 dB, so the noise drives the meter well above zero.
  loud.ProcessAll(*plug, 256);
  plug->OnIdle();  // no editor: nothing to touch

  Open();
  // Opening alone does not show the block's meter value. It arrives with the next OnIdle.
  EXPECT_EQ(Control(kMeterControl).GetValue(), 0.0);
  plug->OnIdle();
  const double shown = Control(kMeterControl).GetValue();
  EXPECT_GT(shown, 0.0);
  EXPECT_LT(shown, 1.0) << "loud noise is compressed";
}

TEST_F(EditorFixture, DraggingInputGainMovesByTheGearedFractionOfTheRange)
{
  Open();
  // 36 units up raise the gain by 9.6 dB. With Shift or Control held, the same movement gives a
  // tenth of that.
  Drag(kInputGainKnob, {-36.f});
  EXPECT_NEAR(Value(kInputGain), -18.0 + 9.6, 1e-9);

  for (bool shift : {true, false})
  {
    plug->GetParam(kInputGain)->Set(-18.0);
    // The value is restored directly, so the control must be resynchronised, or the next drag
    // would start from the position the last drag left.
    plug->GetUI()->UpdateControlsFromParameters(true);
    IMouseMod fine;
    fine.S = shift;
    fine.C = !shift;
    Drag(kInputGainKnob, {-36.f}, fine);
    EXPECT_NEAR(Value(kInputGain), -18.0 + 0.96, 1e-9) << (shift ? "Shift" : "Control");
  }
}

TEST_F(EditorFixture, DragPositionStopsAtTheTopSoMovingBackLowersAtOnce)
{
  Open();
  // The position stops at the top while the pointer keeps rising. The final 36 units down
  // therefore take 9.6 dB off the top at once, ending at -9.6.
  Drag(kInputGainKnob, {-200.f, -100.f, 36.f});  // 300 units up reach the top long before the end
  EXPECT_NEAR(Value(kInputGain), -9.6, 1e-9);
}

TEST_F(EditorFixture, TimeConstantStepsAfterHalfAStepThenEveryStep)
{
  IGraphics& g = Open();
  const IRECT r = Control(kTimeKnob).GetRECT();
  IMouseMod mod;
  mod.L = true;
  g.OnMouseDown(r.MW(), r.MH(), mod);
  float y = r.MH();
  // The first step needs 17 units, half of a 34-unit step: 16 units give 0 and one more gives 1.
  // Each further 34 units add a step, up to the maximum of 5, where the value stays even after 100
  // more units.
  const std::pair<float, double> moves[] = {{-16.f, 0}, {-1.f, 1}, {-33.f, 1}, {-1.f, 2}, {-34.f, 3}, {-34.f, 4},
                                            {-34.f, 5}, {-100.f, 5}};
  for (const auto& [dy, expected] : moves)
  {
    y += dy;
    g.OnMouseDrag(r.MW(), y, mod);
    EXPECT_EQ(Value(kTimeConstant), expected) << "after moving to " << y;
    g.Draw();
    // The time image shows frame value + 1.
    EXPECT_EQ(FrameDrawnAt(g, r), (DrawnFrame{static_cast<int>(expected) + 1, standin::kTimeTag}));
  }
  g.OnMouseUp(r.MW(), y, mod);
}

TEST_F(EditorFixture, SwitchClicksToggleTheirParameter)
{
  Open();
  Click(kSidechainSwitch);
  EXPECT_EQ(Value(kExternalSidechain), 1.0);
  // The switch image shows frame 2 when on and frame 1 when off.
  EXPECT_EQ(static_cast<IBitmapControl&>(Control(kSidechainSwitch)).FrameIndex(), 2);
  Click(kSidechainSwitch);
  EXPECT_EQ(Value(kExternalSidechain), 0.0);
  EXPECT_EQ(static_cast<IBitmapControl&>(Control(kSidechainSwitch)).FrameIndex(), 1);
  Click(kBypassSwitch, true);  // a double-click is one more click
  EXPECT_EQ(Value(kBypass), 0.0);
  EXPECT_EQ(plug->GetCookedValues().bypass, 0) << "the plug-in hears the change";
}

TEST_F(EditorFixture, DoubleClickReturnsKnobsAndTheMeterToTheirDefault)
{
  Open();
  Drag(kMixKnob, {90.f});
  ASSERT_LT(Value(kMix), 100.0);
  // The drag down lowered the mix, and the double-click restores the 100 % default.
  Click(kMixKnob, true);
  EXPECT_EQ(Value(kMix), 100.0);

  plug->SendParameterValueFromDelegate(kMeter, 0.7, false);
  // The meter control returns to 0 and frame 1 on a double-click, while its parameter stays at 0.
  Click(kMeterControl, true);
  EXPECT_EQ(Control(kMeterControl).GetValue(), 0.0);
  EXPECT_EQ(static_cast<IBitmapControl&>(Control(kMeterControl)).FrameIndex(), 1);
  EXPECT_EQ(Value(kMeter), 0.0);
}

TEST_F(EditorFixture, BubbleShowsTheValueWithItsLabelAboveTheKnob)
{
  IGraphics& g = Open();
  const std::pair<int, const char*> cases[] = {
    {kInputGainKnob, "-18 dB"}, {kThresholdKnob, "0.0"}, {kTimeKnob, "0.2ms - 0.3sec"}, {kMixKnob, "100 %"}};
  for (const auto& [row, text] : cases)
  {
    Click(row, true);
    EXPECT_EQ(Bubble().GetText(), text);
    const IRECT knob = Control(row).GetRECT();
    const IRECT bubble = Bubble().GetRECT();
    // The bubble is centred over the knob and its bottom sits on the knob's top.
    EXPECT_FLOAT_EQ(bubble.MW(), knob.MW());
    EXPECT_FLOAT_EQ(bubble.B, knob.T);
    // The box is at least 50 wide plus margins and exactly 20 high plus margins. The time text
    // measures wider than 50, so its box grows, while "-18 dB" keeps the minimum width.
    EXPECT_GE(bubble.W(), 50.f + 2 * IBubbleControl::kHorizontalMargin);
    EXPECT_FLOAT_EQ(bubble.H(), 20.f + 2 * IBubbleControl::kVerticalMargin) << "a one-line text is less than 20 high";
  }
  Click(kInputGainKnob, true);
  EXPECT_FLOAT_EQ(Bubble().GetRECT().W(), 50.f + 2 * IBubbleControl::kHorizontalMargin) << "short text, minimum box";
  EXPECT_GT(g.MeasureText(DEFAULT_TEXT, "0.2ms - 0.3sec").W(), 50.f);
}

TEST_F(EditorFixture, BubbleOnlyForGesturesThatChangeTheValue)
{
  IGraphics& g = Open();
  // Pressing without moving does not change the value, so no bubble is shown.
  Drag(kOutputKnob, {});
  EXPECT_FALSE(Bubble().IsShown()) << "press and release";
  plug->GetParam(kOutput)->Set(6.0);
  g.OnDisplayTimer(0.0);
  // A host value of 6 dB moves the output control to 0.65. A 9-unit drag up from there reaches 7.0
  // dB.
  EXPECT_NEAR(Control(kOutputKnob).GetValue(), 0.65, 1e-12) << "host values move the control";
  EXPECT_FALSE(Bubble().IsShown()) << "host values run no action";
  Drag(kOutputKnob, {-9.f});
  EXPECT_EQ(Bubble().GetText(), "7.0 dB");
}

TEST_F(EditorFixture, CornerHandleScalesAndDoubleClickReturnsToScaleOne)
{
  IGraphics& g = Open();
  ICornerResizerControl& handle = *g.GetCornerResizer();
  const IRECT corner = handle.GetRECT();
  // The handle stays 20 pixels wide in the window, so in units its width is 20 divided by the draw
  // scale.
  EXPECT_NEAR(corner.W(), 20.f / 1.2f, 1e-4);
  EXPECT_EQ(corner.R, 815.f);
  EXPECT_EQ(corner.B, 331.f);

  IMouseMod mod;
  mod.L = true;
  const float x = corner.MW();
  const float y = corner.MH();
  g.OnMouseOver(x, y, mod);
  EXPECT_EQ(g.GetMouseCursor(), ECursor::SizeNWSE);
  EXPECT_EQ(handle.CurrentColor(), COLOR_BLACK);
  g.OnMouseDown(x, y, mod);
  // The scale follows the smaller ratio, 1.25, giving 1.5. Later drags clamp at 2.4 and 0.6. The
  // design size and control rectangles stay in units.
  g.OnMouseDrag(x * 1.5f, y * 1.25f, mod);  // the smaller ratio wins
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.2f * 1.25f);
  EXPECT_EQ(g.Width(), 815);
  EXPECT_EQ(Control(kInputGainKnob).GetRECT(), IRECT(388, 46, 478, 136)) << "rectangles stay in units";
  g.OnMouseDrag(x * 4.f, y * 4.f, mod);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 2.4f);
  g.OnMouseDrag(x * 0.1f, y * 0.1f, mod);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 0.6f);
  g.OnMouseUp(x * 0.1f, y * 0.1f, mod);
  EXPECT_NEAR(g.GetCornerResizer()->GetRECT().W(), 20.f / 0.6f, 1e-4);

  const IRECT moved = g.GetCornerResizer()->GetRECT();
  // A double-click on the handle returns the editor to scale 1, so the window matches the 815 x
  // 331 design size.
  g.OnMouseDblClick(moved.MW(), moved.MH(), mod);
  g.OnMouseUp(moved.MW(), moved.MH(), mod);
  EXPECT_EQ(g.GetDrawScale(), 1.0f);
  EXPECT_EQ(g.WindowWidth(), 815);
  EXPECT_EQ(g.WindowHeight(), 331);
}

TEST_F(EditorFixture, RestoreWhileOpenResizesAtTheNextFrameAndMovesTheControls)
{
  IGraphics& g = Open();
  IByteChunk saved;
  plug->SerializeState(saved);
  IByteChunk chunk;
  // The state layout is an int32 width, an int32 height and a float scale, followed by one double
  // per parameter: 4 + 4 + 4 + 10 x 8 = 92 bytes, the end position that UnserializeState returns.
  const int32_t width = 815, height = 331;
  float scale = 1.5f;
  chunk.Put(&width);
  chunk.Put(&height);
  chunk.Put(&scale);
  for (int i = 0; i < kNumParams; ++i)
  {
    const double value = i == kMix ? 50.0 : plug->GetParam(i)->Value();
    chunk.Put(&value);
  }
  ASSERT_EQ(plug->UnserializeState(chunk, 0), 92);
  plug->OnRestoreState();
  // The new size and control values are applied at the next display frame.
  g.OnDisplayTimer(0.0);
  EXPECT_EQ(g.GetDrawScale(), 1.5f);
  EXPECT_EQ(g.WindowWidth(), 1222);
  EXPECT_EQ(g.WindowHeight(), 496);
  EXPECT_EQ(Control(kMixKnob).GetValue(), 0.5);
  EXPECT_FALSE(Bubble().IsShown());

  IByteChunk open;
  plug->SerializeState(open);
  float savedScale = 0.f;
  // Byte offset 8 is the scale, after the two int32 sizes.
  open.Get(&savedScale, 8);
  EXPECT_EQ(savedScale, 1.5f) << "an open editor saves its own scale";

  // A block with a zero leaves the open editor alone.
  scale = 0.f;
  // Only the scale field is overwritten, at offset 8, so the sizes and parameter values stay as
  // before.
  std::memcpy(chunk.GetData() + 8, &scale, sizeof scale);
  plug->UnserializeState(chunk, 0);
  g.OnDisplayTimer(0.0);
  EXPECT_EQ(g.GetDrawScale(), 1.5f);
}

TEST_F(EditorFixture, ClosingRemembersTheScaleForTheStateAndTheNextOpening)
{
  IGraphics& g = Open();
  g.Resize(815, 331, 0.8f, true);
  plug->CloseWindow();
  plug->CloseWindow();  // a second close does nothing
  EXPECT_EQ(plug->GetUI(), nullptr);

  IByteChunk chunk;
  plug->SerializeState(chunk);
  int32_t width = 0, height = 0;
  float scale = 0.f;
  // Each Get returns the position that follows what it read, so the nested calls read width,
  // height and scale in order.
  chunk.Get(&scale, chunk.Get(&height, chunk.Get(&width, 0)));
  EXPECT_EQ(width, 815);
  EXPECT_EQ(height, 331);
  EXPECT_EQ(scale, 0.8f);

  EXPECT_EQ(Open().GetDrawScale(), 0.8f);
  EXPECT_EQ(factoryCalls, 2);
}

TEST_F(EditorFixture, RememberedBlockFromARestoreIsClampedAtOpening)
{
  // A stored 0 opens at the 1.2 design scale, and scales above 2.4 are clamped to it.
  const std::pair<float, float> cases[] = {{1.5f, 1.5f}, {3.0f, 2.4f}, {0.0f, 1.2f}};
  for (const auto& [stored, shown] : cases)
  {
    plug->RememberEditorState(815, 331, stored);
    EXPECT_EQ(Open().GetDrawScale(), shown) << stored;
    plug->CloseWindow();
  }
}

TEST_F(EditorFixture, EveryOpeningRebuildsOneSetOfControls)
{
  // The same names and frame counts at a few pixels per frame: a hundred openings stay quick.
  static const standin::Folder tiny({{"BG@2x.png", 16, 8, 1, standin::kBackgroundTag},
                                     {"KNOB@2x.png", 4, 324, 81, standin::kKnobTag},
                                     {"TIME@2x.png", 4, 24, 6, standin::kTimeTag},
                                     {"SW@2x.png", 4, 8, 2, standin::kSwitchTag},
                                     {"VU@2x.png", 4, 404, 101, standin::kMeterTag}});
  auto make = plug->mMakeGraphicsFunc;
  plug->mMakeGraphicsFunc = [make]() {
    IGraphics* graphics = make();
    graphics->SetResourcePath(tiny.Path());
    return graphics;
  };
  for (int opening = 1; opening <= 100; ++opening)
  {
    IGraphics& g = Open();
    plug->OpenWindow(nullptr);  // attaching again while a context exists makes no new one
    // factoryCalls equals the number of openings, so each opening creates exactly one graphics
    // context. A second OpenWindow while open creates no new one.
    ASSERT_EQ(factoryCalls, opening);
    // The count stays at 11 on every opening, so controls from earlier openings do not accumulate.
    ASSERT_EQ(g.NControls(), 11);
    ASSERT_EQ(g.NBubbleControls(), 1);
    Drag(kMixKnob, {3.f});
    plug->CloseWindow();
    // After closing, the plug-in no longer has a control sink.
    ASSERT_FALSE(plug->HasControlSink());
  }
}
}  // namespace

// cairo keeps scaled fonts (and through them our FreeType faces) in caches of its own until the
// program asks it to let go, which the leak checker would otherwise report.
class CairoCaches : public ::testing::Environment
{
public:
  // TearDown runs once after every test has finished, releasing cairo's static caches.
  void TearDown() override { cairo_debug_reset_static_data(); }
};
// Google Test takes ownership of the environment, and registering it at static initialization
// ensures it is in place before any test runs.
const auto* const gCairoCaches = ::testing::AddGlobalTestEnvironment(new CairoCaches);
