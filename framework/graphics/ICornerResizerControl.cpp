/*
 * Drives the corner handle that scales the editor. OnAttached records the editor size for the
 * double-click and places the handle through OnResize, which the context calls again after each
 * resize so the handle follows the corner. A press stores the pointer in screen units and the draw
 * scale. Each drag then asks the context for the starting scale times the smaller movement ratio,
 * keeping width and height in units. The mouse-over and drag flags pick the colour and the cursor.
 */
#include "ICornerResizerControl.h"

#include "IGraphics.h"

ICornerResizerControl::ICornerResizerControl(float size, const IColor& color, const IColor& mouseOverColor,
                                             const IColor& dragColor)
  : IControl(IRECT{})
  , mSize(size)
  , mColor(color)
  , mMouseOverColor(mouseOverColor)
  , mDragColor(dragColor)
{
}

void ICornerResizerControl::OnAttached()
{
  // Recorded once here; the double-click returns to this size.
  mInitialWidth = GetUI()->Width();
  mInitialHeight = GetUI()->Height();
  OnResize();
}

void ICornerResizerControl::OnResize()
{
  const IGraphics& g = *GetUI();
  // The side is in units, so it stays mSize pixels across scales: size 20 at draw scale 2 gives 10
  // units.
  const float side = mSize / g.GetDrawScale();
  const float w = static_cast<float>(g.Width());
  const float h = static_cast<float>(g.Height());
  // The square's right and bottom edges lie on the editor's edges.
  SetRECT(IRECT(w - side, h - side, w, h));
}

const IColor& ICornerResizerControl::CurrentColor() const
{
  if (mDragging)
    return mDragColor;
  return mMouseOver ? mMouseOverColor : mColor;
}

void ICornerResizerControl::Draw(IGraphics& g)
{
  const IRECT& r = GetRECT();
  // The triangle's right angle is in the bottom-right corner.
  g.FillTriangle(CurrentColor(), r.L, r.B, r.R, r.T, r.R, r.B);
}

// Pointer positions are compared in screen units (units times the draw scale at the time), so the
// ratios do not change as the scale they produce changes.
void ICornerResizerControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  mDragging = true;
  mStartScale = GetUI()->GetDrawScale();
  mStartX = x * mStartScale;
  mStartY = y * mStartScale;
  SetDirty(false);
}

void ICornerResizerControl::OnMouseUp(float, float, const IMouseMod&)
{
  mDragging = false;
  SetDirty(false);
}

void ICornerResizerControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&)
{
  IGraphics& g = *GetUI();
  // A press at x or y 0 would divide by zero below, so such drags are ignored.
  if (!(mStartX > 0.f && mStartY > 0.f))
    return;
  const float scale = g.GetDrawScale();
  // Example: a press at (100, 80) at scale 1, dragged to (150, 100) at scale 1, gives ratios 1.5
  // and 1.25, so the requested scale is 1.25. Resize then limits it to its scale range.
  const float ratio = std::min(x * scale / mStartX, y * scale / mStartY);
  g.Resize(g.Width(), g.Height(), mStartScale * ratio, true);
}

void ICornerResizerControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  mDragging = false;
  // Scale 1, not the scale at attach time.
  GetUI()->Resize(mInitialWidth, mInitialHeight, 1.f, true);
}

void ICornerResizerControl::OnMouseOver(float, float, const IMouseMod&)
{
  // The cursor and redraw change only on entering, not on every move over the handle.
  if (!mMouseOver)
  {
    mMouseOver = true;
    GetUI()->SetMouseCursor(ECursor::SizeNWSE);
    SetDirty(false);
  }
}

void ICornerResizerControl::OnMouseOut()
{
  if (mMouseOver)
  {
    mMouseOver = false;
    GetUI()->SetMouseCursor(ECursor::Arrow);
    SetDirty(false);
  }
}
