#pragma once

#include "IControl.h"

// The handle in the editor's bottom-right corner: a square of `size` screen units (size / draw
// scale in units) drawn as a filled right triangle in the colour of its state. Dragging scales the
// editor by the smaller of the pointer's horizontal and vertical movement ratios since the press;
// a double-click returns to the size the editor had when the handle was attached, at scale 1.
// Only the scale mode is offered.
class ICornerResizerControl : public IControl
{
public:
  ICornerResizerControl(float size, const IColor& color, const IColor& mouseOverColor, const IColor& dragColor);

  void OnAttached() override;
  void OnResize() override;
  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;

  const IColor& CurrentColor() const;

private:
  float mSize;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
  bool mMouseOver = false;
  bool mDragging = false;
  float mStartScale = 1.f;
  float mStartX = 0.f;
  float mStartY = 0.f;
  int mInitialWidth = 0;
  int mInitialHeight = 0;
};
