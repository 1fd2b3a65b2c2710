/*
 * Controls that draw one frame of a bitmap strip, chosen from their normalised value.
 * IBitmapControl sizes its rectangle to one frame and reloads the bitmap on rescale. The knob
 * turns drags and wheel steps into values through SetValueFromGesture, which snaps stepped
 * parameters and marks the control dirty only when the value changes. The switch advances one
 * frame per click and wraps back to the first.
 */
#include "IBitmapControls.h"

#include "IGraphics.h"
#include "IParam.h"

#include <cmath>

// Returns the size of one frame in units, with the height truncated. A 96x960 file at scale 2 with
// 10 vertical frames gives 48 by 48. An invalid bitmap gives an empty rectangle at x, y.
IRECT BitmapFrameRECT(float x, float y, const IBitmap& bitmap)
{
  if (!bitmap.IsValid())
    return {x, y, x, y};
  const float scale = static_cast<float>(bitmap.GetScale());
  const float frameWidth = static_cast<float>(bitmap.FW()) / scale;
  const float frameHeight = std::trunc(static_cast<float>(bitmap.H()) / scale /
                                       static_cast<float>(bitmap.GetFramesAreHorizontal() ? 1 : bitmap.N()));
  return {x, y, x + frameWidth, y + frameHeight};
}

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx, EBlend blend)
  : IControl(BitmapFrameRECT(x, y, bitmap), paramIdx)
  , mBitmap(bitmap)
  , mBlend(blend)
{
}

int IBitmapControl::FrameIndex() const
{
  const int n = mBitmap.N();
  if (n < 2)
    return 1;
  // Frames are 1-based and rounded to the nearest one: with 5 frames and value 0.6, 1 + int(0.5 +
  // 2.4) = 3. The clamp covers values outside [0, 1].
  const int i = 1 + static_cast<int>(0.5 + GetValue() * static_cast<double>(n - 1));
  return std::clamp(i, 1, n);
}

void IBitmapControl::OnRescale()
{
  // Reloads by resource name, so the UI can supply the file that matches the new scale; an invalid
  // bitmap is left as it is.
  if (mBitmap.IsValid())
    mBitmap = GetUI()->LoadBitmap(mBitmap.GetResourceName().c_str(), mBitmap.N(), mBitmap.GetFramesAreHorizontal());
}

void IBitmapControl::Draw(IGraphics& g)
{
  g.DrawBitmap(mBitmap, GetRECT(), FrameIndex());
}

IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
  : IBitmapControl(x, y, bitmap, paramIdx)
  , mDirection(direction)
  , mGearing(gearing)
{
}

void IBKnobControl::OnMouseDown(float, float, const IMouseMod&)
{
  // The drag accumulates in mDragPosition rather than in the value, so the snapping of a stepped
  // parameter does not swallow small movements.
  mDragPosition = GetValue();
  GetUI()->HideMouseCursor(true);
}

void IBKnobControl::OnMouseUp(float, float, const IMouseMod&)
{
  GetUI()->HideMouseCursor(false);
}

void IBKnobControl::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  // Holding Shift or Control makes the drag ten times finer.
  const double gearing = (mod.S || mod.C) ? mGearing * 10.0 : mGearing;
  const IRECT& r = GetRECT();
  if (mDirection == EDirection::Vertical)
    mDragPosition += static_cast<double>(dY) / static_cast<double>(r.T - r.B) / gearing;
  else
    mDragPosition += static_cast<double>(dX) / static_cast<double>(r.R - r.L) / gearing;
  mDragPosition = std::clamp(mDragPosition, 0.0, 1.0);
  SetValueFromGesture(mDragPosition);
}

void IBKnobControl::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  const IParam* param = GetParam();
  double value = GetValue();
  if (param != nullptr && param->GetStepped() && param->GetRange() > 0.0)
    value = param->ToNormalized(param->FromNormalized(value) + (d > 0.f ? 1.0 : -1.0) * param->GetStep());
  else
    value += static_cast<double>(d) * ((mod.S || mod.C) ? 0.001 : 0.01);
  SetValueFromGesture(std::clamp(value, 0.0, 1.0));
}

void IBKnobControl::SetValueFromGesture(double value)
{
  const IParam* param = GetParam();
  if (param != nullptr && param->GetStepped())
    value = param->ConstrainNormalized(value);
  // An unchanged value neither sets the value nor redraws.
  if (value == GetValue())
    return;
  SetValue(value);
  SetDirty(true);
}

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
  : IBitmapControl(x, y, bitmap, paramIdx)
{
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&)
{
  const int n = mBitmap.N();
  // Each click adds 1/(n-1): with 3 frames the values go 0, 0.5, 1, and then 1.5 wraps to 0. The
  // 1.001 margin absorbs rounding error from fractional steps. A strip with fewer than two frames
  // toggles between 0 and 1.
  double value = GetValue() + (n > 1 ? 1.0 / static_cast<double>(n - 1) : 1.0);
  if (value > 1.001)
    value = 0.0;
  SetValue(value);
  SetDirty(true);
}
