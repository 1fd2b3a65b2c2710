#pragma once

#include "IBitmap.h"
#include "IControl.h"

// The size of a control showing one frame of a bitmap at x, y: the frame's width in units and its
// height in whole units.
IRECT BitmapFrameRECT(float x, float y, const IBitmap& bitmap);

// Shows frame 1 + trunc(0.5 + v (N - 1)) of its bitmap, limited to 1..N (always 1 for one frame).
class IBitmapControl : public IControl
{
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter,
                 EBlend blend = EBlend::Default);

  void Draw(IGraphics& g) override;
  void OnRescale() override;
  // The frame shown for the current value, counted from 1.
  int FrameIndex() const;
  const IBitmap& GetBitmap() const { return mBitmap; }

protected:
  IBitmap mBitmap;
  EBlend mBlend;
};

// A bitmap knob. Dragging moves an unsnapped drag position by the movement over the knob's size
// and the gearing (ten times finer with Shift or Control); a stepped parameter gets the drag
// position snapped to its step. The wheel moves one step, or 0.01 per unit (0.001 fine).
// The pointer is hidden from press to release.
class IBKnobControl : public IBitmapControl
{
public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx,
                EDirection direction = EDirection::Vertical, double gearing = 4.0);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;

private:
  // Stores the value (snapped for a stepped parameter) and, when it changed, runs the gesture.
  void SetValueFromGesture(double value);

  EDirection mDirection;
  double mGearing;
  double mDragPosition = 0.0;
};

// A bitmap switch: each press adds 1 / (N - 1) and wraps past the top to 0; a double-click is one
// more press.
class IBSwitchControl : public IBitmapControl
{
public:
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override { OnMouseDown(x, y, mod); }
};
