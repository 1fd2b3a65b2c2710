/*
 * Sizes, places, fades and paints the value bubble. ShowBubble measures the text, places the box
 * next to the anchor and flags new text, and its new rectangle makes IsShown true. The context
 * calls Animate on each display tick with the current time: it restarts the hold timer after new
 * text and moves the opacity toward 1 while the caller is held or the hold lasts, otherwise toward
 * 0. Once fully faded, the rectangle is emptied, which hides the bubble. Draw paints at whatever
 * opacity Animate left. mCaller is used only to ask the context whether the mouse still holds that
 * control.
 */
#include "IBubbleControl.h"

#include "IGraphics.h"

IBubbleControl::IBubbleControl(const IText& text, const IColor& fillColor, const IColor& outlineColor, float roundness)
  : IControl(IRECT{})
  , mStyle(text)
  , mFillColor(fillColor)
  , mOutlineColor(outlineColor)
  , mRoundness(roundness)
{
}

void IBubbleControl::ShowBubble(IControl* caller, float x, float y, const char* str, EDirection dir,
                                IRECT minimumContentBounds)
{
  IGraphics& g = *GetUI();
  const IRECT measured = g.MeasureText(mStyle, str);
  const float w = std::max(measured.W(), minimumContentBounds.W()) + 2.f * kHorizontalMargin;
  const float h = std::max(measured.H(), minimumContentBounds.H()) + 2.f * kVerticalMargin;
  // With no caller, a zero-size rectangle at the anchor stands in, so a flipped box then starts at
  // the anchor itself.
  const IRECT callerBounds = caller != nullptr ? caller->GetRECT() : IRECT(x, y, x, y);

  IRECT box;
  if (dir == EDirection::Vertical)
  {
    box = IRECT(x - w / 2.f, y - h, x + w / 2.f, y);
    // Only the top edge is tested. Example: anchor y 20, h 30 gives top -10, so with the caller's
    // bottom at 60 the box becomes 60..90 with the same left and right.
    if (box.T < 0.f)
      box = IRECT(box.L, callerBounds.B, box.R, callerBounds.B + h);
  }
  else
  {
    box = IRECT(x, y - h / 2.f, x + w, y + h / 2.f);
    // Only the right edge against the editor width is tested; the flipped box keeps its top and
    // bottom and ends at the caller's left edge.
    if (box.R > static_cast<float>(g.Width()))
      box = IRECT(callerBounds.L - w, box.T, callerBounds.L, box.B);
  }

  mCaller = caller;
  mText = str;
  // ShowBubble has no clock, so the next Animate starts the hold period at its own tick time.
  mNewText = true;
  SetRECT(box);
}

void IBubbleControl::Animate(double timeSeconds)
{
  // The first call gets no elapsed time. Later gaps are limited to 0..0.1 s, so a stalled timer
  // never makes the fade jump by more than 0.1 s; with kFadeInSeconds 0.1 that one step can take
  // the opacity from 0 to 1.
  const double elapsed = mLastAnimated < 0.0 ? 0.0 : std::clamp(timeSeconds - mLastAnimated, 0.0, 0.1);
  mLastAnimated = timeSeconds;
  if (mNewText)
  {
    mNewText = false;
    mLastShown = timeSeconds;
  }
  if (!IsShown())
    return;

  // While the caller holds the mouse, mLastShown follows the clock, so the hold period counts from
  // the release.
  const bool held = GetUI()->ControlIsCaptured(mCaller);
  const bool visible = held || timeSeconds - mLastShown < kHoldSeconds;
  if (held)
    mLastShown = timeSeconds;
  const float before = mOpacity;
  if (visible)
    mOpacity = static_cast<float>(std::min(1.0, mOpacity + elapsed / kFadeInSeconds));
  else
    mOpacity = static_cast<float>(std::max(0.0, mOpacity - elapsed / kFadeOutSeconds));

  if (!visible && mOpacity == 0.f)
  {
    // Emptying the rectangle through SetRECT marks the old area dirty, so the next frame repaints
    // it without the bubble.
    mCaller = nullptr;
    SetRECT(IRECT{});
  }
  else if (mOpacity != before)
  {
    // Redraw only: false keeps SetDirty from sending a value or running an action.
    SetDirty(false);
  }
}

void IBubbleControl::Draw(IGraphics& g)
{
  if (!IsShown() || mOpacity <= 0.f)
    return;
  const IRECT& r = GetRECT();
  g.FillRoundRect(mFillColor, r, mRoundness, mOpacity);
  g.DrawRoundRect(mOutlineColor, r, mRoundness, 1.f, mOpacity);
  g.DrawText(mStyle, mText.c_str(), r, mOpacity);
}
