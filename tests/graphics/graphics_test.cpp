/*
 * Tests the graphics layer over the framework's test plug-in: resource naming and search order,
 * image caching by resolution, behaviour with missing images and fonts, resize limits, what the
 * window shows at resize, knob wheel and drag input, and bubble placement and fading. Test images
 * are generated by standin so that a pixel's red and green channels give the frame and image tag.
 * Context pairs a TestPlug with an offscreen IGraphics reading from one folder. A global
 * environment releases cairo's static caches after all tests.
 */
#include "IBitmapControls.h"
#include "IBubbleControl.h"
#include "IGraphics.h"
#include "ResourceLocator.h"
#include "StandInResources.h"
#include "TestPlug.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace testplug;

namespace
{
TEST(ResourceLocator, ScaledNamesAndSearchOrder)
{
  // A scale above 1 inserts @Nx before the last dot, or appends it when the name has no dot. The
  // search starts at the requested scale.
  EXPECT_EQ(ResourceLocator::ScaledName("KNOB.png", 1), "KNOB.png");
  EXPECT_EQ(ResourceLocator::ScaledName("KNOB.png", 2), "KNOB@2x.png");
  EXPECT_EQ(ResourceLocator::ScaledName("a.b.png", 3), "a.b@3x.png");
  EXPECT_EQ(ResourceLocator::ScaledName("NOEXT", 2), "NOEXT@2x");
  EXPECT_EQ(ResourceLocator::SearchOrder(1), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(ResourceLocator::SearchOrder(2), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(ResourceLocator::SearchOrder(3), (std::vector<int>{3, 2, 1}));
}

TEST(ResourceLocator, ResourceFolderThenUserDataFolderThenThePathItself)
{
  // A.png exists both in the resource folder and under Zentrel in the data folder. B.png exists
  // only in the data folder, and C.png nowhere.
  const standin::Folder bundle({{"A.png", 2, 2, 1, 1}}, false);
  const standin::Folder data({}, false);
  std::filesystem::create_directory(data.Path() + "/Zentrel");
  std::ofstream(data.Path() + "/Zentrel/A.png") << "x";
  std::ofstream(data.Path() + "/Zentrel/B.png") << "x";
  // The final 1 overwrites any existing value. The variable is removed again at the end, so later
  // tests do not see it.
  setenv("XDG_DATA_HOME", data.Path().c_str(), 1);

  ResourceLocator locator;
  locator.SetResourcePath(bundle.Path());
  locator.SetSharedResourcesSubPath("Zentrel");
  EXPECT_EQ(locator.Find("A.png"), bundle.Path() + "/A.png");
  EXPECT_EQ(locator.Find("B.png"), data.Path() + "/Zentrel/B.png");
  // A full path to an existing file comes back unchanged, and a name found nowhere gives an empty
  // string.
  EXPECT_EQ(locator.Find(bundle.Path() + "/A.png"), bundle.Path() + "/A.png");
  EXPECT_EQ(locator.Find("C.png"), "");
  unsetenv("XDG_DATA_HOME");
}

// A context over the framework's test plug-in, offscreen, finding files in one folder.
struct Context
{
  explicit Context(const std::string& folder, float scale = 1.2f) : graphics(plug, 815, 331, 60, scale)
  {
    graphics.SetResourcePath(folder);
  }
  TestPlug plug;
  IGraphics graphics;
};

TEST(ImageCache, TheFileFoundSetsTheResolutionAndTheCacheKey)
{
  // K exists only at @2x, 20 by 40 pixels with 2 frames, so one frame is 10 by 10 units. L exists
  // at scales 1 and 2.
  const standin::Folder files({{"K@2x.png", 20, 40, 2, 1}, {"L.png", 10, 10, 1, 2}, {"L@2x.png", 20, 20, 1, 3}}, false);
  Context c(files.Path());
  const IBitmap knob = c.graphics.LoadBitmap("K.png", 2);
  EXPECT_EQ(knob.GetScale(), 2) << "only the double-resolution file exists";
  EXPECT_EQ(BitmapFrameRECT(0, 0, knob), IRECT(0, 0, 10, 10));
  // At screen scale 1 the search order is 1, 3, 2, so the plain L.png is found first.
  EXPECT_EQ(c.graphics.LoadBitmap("L.png").GetScale(), 1) << "screen scale 1 looks at 1 first";
  // Looked up under the screen's scale, filled under the file's: at screen scale 1 a file found at
  // scale 2 is decoded again on every load; at screen scale 2 it is decoded once.
  EXPECT_NE(c.graphics.LoadBitmap("K.png", 2).GetAPIBitmap(), knob.GetAPIBitmap());
  c.graphics.SetScreenScale(2.f);
  const IBitmap atTwo = c.graphics.LoadBitmap("K.png", 2);
  EXPECT_EQ(c.graphics.LoadBitmap("K.png", 2).GetAPIBitmap(), atTwo.GetAPIBitmap());
  EXPECT_EQ(c.graphics.LoadBitmap("L.png").GetScale(), 2);
}

TEST(ImageCache, MissingImageGivesAControlThatDrawsAndTakesNothing)
{
  const standin::Folder none({}, false);
  Context c(none.Path());
  // With no file, the bitmap is invalid and has no frames. The controls built on it get an empty
  // rectangle, so the click at (10, 10) hits nothing and captures nothing.
  const IBitmap missing = c.graphics.LoadBitmap("KNOB.png", 81);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.N(), 0);
  IControl* knob = c.graphics.AttachControl(new IBKnobControl(10, 10, missing, kGain));
  IControl* toggle = c.graphics.AttachControl(new IBSwitchControl(50, 50, missing, kSwitch));
  EXPECT_TRUE(knob->GetRECT().Empty());
  c.graphics.SetAllControlsDirty();
  c.graphics.Draw();
  IMouseMod mod;
  mod.L = true;
  c.graphics.OnMouseDown(10, 10, mod);
  EXPECT_EQ(c.graphics.GetMouseOverControl(), nullptr);
  EXPECT_FALSE(c.graphics.ControlIsCaptured(knob));
  toggle->OnMouseDown(0, 0, mod);  // no frames: no division by the frame count
  EXPECT_EQ(toggle->GetValue(), 1.0);
  // The folder holds no font, so loading fails and measuring text yields an empty rectangle.
  EXPECT_FALSE(c.graphics.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_EQ(c.graphics.MeasureText(DEFAULT_TEXT, "text"), IRECT());
}

TEST(Context, ResizeClampsToTheSizeLimitsAndTheScaleRange)
{
  const standin::Folder none({}, false);
  Context c(none.Path());
  // Width and height are clamped to 407 and 662. The scale is clamped to 2.4 here and to 0.6
  // below, half and double the context's 1.2. For the context built at scale 2, the same rule
  // gives 1 to 4.
  c.graphics.Resize(100, 5000, 9.f);
  EXPECT_EQ(c.graphics.Width(), 407);
  EXPECT_EQ(c.graphics.Height(), 662);
  EXPECT_EQ(c.graphics.GetDrawScale(), 2.4f);
  c.graphics.Resize(815, 331, 0.1f);
  EXPECT_EQ(c.graphics.GetDrawScale(), 0.6f);
  EXPECT_EQ(c.plug.RememberedScale(), 0.6f) << "the editor block follows the open editor";
  Context other(none.Path(), 2.f);
  EXPECT_EQ(other.graphics.GetMinScale(), 1.f);
  EXPECT_EQ(other.graphics.GetMaxScale(), 4.f);
}

// What the window holds when it takes a new size: the offscreen image as the platform would copy it.
class WindowAtResize : public IGraphics
{
public:
  using IGraphics::IGraphics;
  // The -1 defaults make the check fail if PlatformResize is never reached.
  standin::DrawnFrame shownCentre{-1, -1};
  bool dirtyWhenShown = true;

private:
  void PlatformResize() override
  {
    // This samples the centre of the offscreen image at the moment the platform would resize the
    // window, and records whether any drawing was still pending.
    shownCentre = standin::FrameDrawnAt(*this, IRECT(0, 0, static_cast<float>(Width()), static_cast<float>(Height())));
    dirtyWhenShown = IsDirty();
  }
};

TEST(Context, AnOpenWindowTakesItsNewSizeWithTheControlsDrawnIn)
{
  // The background is 815 by 331 with one frame, so the window centre shows frame 1 with the
  // background tag.
  const standin::Folder files({{"BG.png", 815, 331, 1, standin::kBackgroundTag}}, false);
  TestPlug plug;
  WindowAtResize graphics(plug, 815, 331, 60, 1.2f);
  graphics.SetResourcePath(files.Path());
  graphics.OpenWindow(nullptr);
  graphics.AttachBackground("BG.png");
  // Both a larger and a smaller scale must leave the controls drawn when the window takes its new
  // size.
  for (float scale : {1.5f, 0.8f})
  {
    graphics.Resize(815, 331, scale);
    EXPECT_EQ(graphics.shownCentre, (standin::DrawnFrame{1, standin::kBackgroundTag})) << "scale " << scale;
    EXPECT_FALSE(graphics.dirtyWhenShown) << "scale " << scale;
  }
  // A change of screen scale also reaches PlatformResize with the background drawn.
  graphics.SetScreenScale(2.f);
  EXPECT_EQ(graphics.shownCentre, (standin::DrawnFrame{1, standin::kBackgroundTag})) << "screen scale 2";
  graphics.CloseWindow();
}

// Knob and bubble behaviour on a small layout: one knob per parameter kind, at the top edge.
struct KnobLayout : ::testing::Test
{
  // Eleven frames of 40 by 40 pixels at double resolution make each knob 20 by 20 units. The gain
  // knob spans 100 to 120 across the top edge, and the trim knob at 795 reaches the 815-unit right
  // edge.
  KnobLayout() : files({{"K@2x.png", 40, 40 * 11, 11, 1}}, true), c(files.Path())
  {
    c.graphics.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    c.graphics.AttachBubbleControl(DEFAULT_TEXT);
    const IBitmap bitmap = c.graphics.LoadBitmap("K.png", 11);
    gain = c.graphics.AttachControl(new IBKnobControl(100, 0, bitmap, kGain));
    mode = c.graphics.AttachControl(new IBKnobControl(300, 100, bitmap, kMode));
    right = c.graphics.AttachControl(new IBKnobControl(795, 100, bitmap, kTrim));
    // This syncs control values with the parameters before any input arrives.
    c.graphics.UpdateControlsFromParameters(true);
  }
  const IBubbleControl& Bubble() { return *c.graphics.GetBubbleControl(0); }
  void Wheel(IControl* knob, float d, bool fine = false)
  {
    IMouseMod mod;
    mod.S = fine;
    // Scrolling happens at the knob's centre, and S selects the fine step.
    c.graphics.OnMouseWheel(knob->GetRECT().MW(), knob->GetRECT().MH(), mod, d);
  }

  standin::Folder files;
  Context c;
  IControl* gain;
  IControl* mode;
  IControl* right;
};

TEST_F(KnobLayout, WheelMovesOneStepOrAHundredthOfTheRange)
{
  // Mode moves one step per notch: 0 to 1 to 2, then back to 1.
  Wheel(mode, 1.f);
  Wheel(mode, 1.f);
  EXPECT_EQ(c.plug.GetParam(kMode)->Value(), 2.0);
  Wheel(mode, -1.f);
  EXPECT_EQ(c.plug.GetParam(kMode)->Value(), 1.0);
  const double before = gain->GetValue();
  // Gain starts at 78 / 96 = 0.8125 normalised. A notch adds 0.01, and two fine notches remove
  // 0.002 in total. Forty more notches would pass 1, so the value is clamped at 1.
  Wheel(gain, 1.f);
  EXPECT_NEAR(gain->GetValue(), before + 0.01, 1e-12);
  Wheel(gain, -2.f, true);
  EXPECT_NEAR(gain->GetValue(), before + 0.008, 1e-12);
  for (int i = 0; i < 40; ++i)
    Wheel(gain, 1.f);
  EXPECT_EQ(gain->GetValue(), 1.0);
}

TEST_F(KnobLayout, DragHidesThePointerAndTheHostSeesOneGesture)
{
  IMouseMod mod;
  mod.L = true;
  // (310, 110) is the mode knob's centre. Dragging up 10 units gives mode 1, which the host sees
  // as 1 / 5 = 0.2 normalised.
  c.graphics.OnMouseDown(310, 110, mod);
  EXPECT_TRUE(c.graphics.CursorIsHidden());
  c.graphics.OnMouseDrag(310, 100, mod);
  c.graphics.OnMouseUp(310, 100, mod);
  EXPECT_FALSE(c.graphics.CursorIsHidden());
  EXPECT_EQ(c.plug.GetParam(kMode)->Value(), 1.0) << "10 of 20 units at gearing 4: 0.625 of a step, rounded";
  EXPECT_EQ(c.plug.events.front(), (Event{"host", kMode, 0.2, -1}));
}

TEST_F(KnobLayout, BubbleGoesBelowAtTheTopEdgeAndLeftAtTheRightEdge)
{
  gain->SetActionFunction([](IControl* caller) {
    const IRECT r = caller->GetRECT();
    // The 50 by 20 content becomes a 60 by 30 bubble. With no room above y = 0, it starts at the
    // knob's bottom edge, y = 20.
    caller->GetUI()->ShowBubbleControl(caller, r.MW(), r.T, "x", EDirection::Vertical, IRECT(0, 0, 50, 20));
  });
  Wheel(gain, 1.f);
  EXPECT_EQ(Bubble().GetRECT(), IRECT(110 - 30, 20, 110 + 30, 20 + 30)) << "no room above: below the knob";

  mode->SetActionFunction([](IControl* caller) {
    const IRECT r = caller->GetRECT();
    // The 50 by 30 content becomes 60 by 40, starting at the knob's right edge, 320, and centred
    // on y = 110.
    caller->GetUI()->ShowBubbleControl(caller, r.R, r.MH(), "x", EDirection::Horizontal, IRECT(0, 0, 50, 30));
  });
  Wheel(mode, 1.f);
  EXPECT_EQ(Bubble().GetRECT(), IRECT(320, 110 - 20, 320 + 60, 110 + 20)) << "right of the knob, 50 x 30 content";

  // The trim knob ends at 795 + 20 = 815, the right edge, so the same request puts the bubble at
  // 735 to 795.
  right->SetActionFunction(mode->GetActionFunction());
  Wheel(right, 1.f);
  EXPECT_EQ(Bubble().GetRECT(), IRECT(795 - 60, 90, 795, 130)) << "no room on the right: left of the knob";
}

TEST_F(KnobLayout, BubbleFadesInStaysWhileHeldThenFadesOut)
{
  gain->SetActionFunction([](IControl* caller) {
    caller->GetUI()->ShowBubbleControl(caller, 200, 200, "held", EDirection::Vertical, IRECT(0, 0, 50, 20));
  });
  IMouseMod mod;
  mod.L = true;
  // (110, 10) is the gain knob's centre. The drag triggers the action, which shows the bubble.
  c.graphics.OnMouseDown(110, 10, mod);
  c.graphics.OnMouseDrag(110, 5, mod);
  c.graphics.OnDisplayTimer(0.0);
  c.graphics.OnDisplayTimer(0.05);
  // The bubble is half faded in 0.05 s after the first timer tick.
  EXPECT_FLOAT_EQ(Bubble().GetOpacity(), 0.5f);
  for (double t = 0.1; t < 3.0; t += 0.05)
    c.graphics.OnDisplayTimer(t);
  EXPECT_FLOAT_EQ(Bubble().GetOpacity(), 1.f) << "held: stays";
  c.graphics.OnMouseUp(110, 5, mod);
  // Halfway through the hold time after release, the bubble is still fully shown.
  c.graphics.OnDisplayTimer(3.0 + IBubbleControl::kHoldSeconds / 2);
  EXPECT_FLOAT_EQ(Bubble().GetOpacity(), 1.f);
  for (double t = 3.0 + IBubbleControl::kHoldSeconds; t < 5.0; t += 0.05)
    c.graphics.OnDisplayTimer(t);
  // By 5 s, well past the hold time, the bubble has fully faded out and is hidden.
  EXPECT_EQ(Bubble().GetOpacity(), 0.f);
  EXPECT_FALSE(Bubble().IsShown());
}
}  // namespace

// cairo keeps scaled fonts (and through them our FreeType faces) in caches of its own until the
// program asks it to let go, which the leak checker would otherwise report.
class CairoCaches : public ::testing::Environment
{
public:
  void TearDown() override { cairo_debug_reset_static_data(); }
};
// googletest takes ownership of the registered environment and runs its TearDown after all tests.
const auto* const gCairoCaches = ::testing::AddGlobalTestEnvironment(new CairoCaches);
