#pragma once

#include "IGraphicsStructs.h"

#include <functional>

class IGraphics;
class IGEditorDelegate;
class IParam;

constexpr int kNoParameter = -1;
constexpr int kNoTag = -1;

// A rectangle of the editor that draws itself and may hold one value from 0 to 1, bound to a
// parameter of the plug-in. User gestures change the value through SetDirty(true), which sends
// it to the plug-in and runs the action; values from the plug-in or the host arrive through
// SetValueFromDelegate and never run the action. Owned by the graphics context it is attached to.
class IControl
{
public:
  using ActionFunc = std::function<void(IControl*)>;

  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  virtual void Draw(IGraphics& g) = 0;

  // Mouse input in editor units; the context routes it to the control under the pointer or to the
  // one holding the mouse. The default double-click sets the value to the parameter's default.
  virtual void OnMouseDown(float, float, const IMouseMod&) {}
  virtual void OnMouseUp(float, float, const IMouseMod&) {}
  virtual void OnMouseDrag(float, float, float, float, const IMouseMod&) {}
  virtual void OnMouseDblClick(float, float, const IMouseMod&) { SetValueToDefault(); }
  virtual void OnMouseWheel(float, float, const IMouseMod&, float) {}
  virtual void OnMouseOver(float, float, const IMouseMod&) {}
  virtual void OnMouseOut() {}
  // After the context's size or scale changed.
  virtual void OnResize() {}
  // After the context took the control.
  virtual void OnAttached() {}
  // After the screen scale changed: bitmaps are reloaded for it.
  virtual void OnRescale() {}

  double GetValue() const { return mValue; }
  void SetValue(double value) { mValue = value; }
  // A value from the plug-in or the host: ignored when unchanged or while the mouse holds this
  // control; otherwise stored and the control marked dirty, without running the action.
  void SetValueFromDelegate(double normalizedValue);
  // The bound parameter's default, as a user gesture.
  void SetValueToDefault();
  // Marks the control for redrawing. With triggerAction: limits the value to 0..1, sends it to the
  // bound parameter, then runs the action function.
  void SetDirty(bool triggerAction = true);
  bool IsDirty() const { return mDirty; }
  void ClearDirty() { mDirty = false; }

  int GetParamIdx() const { return mParamIdx; }
  // The bound parameter, or nullptr when the index is negative or not a parameter of the plug-in.
  const IParam* GetParam() const;
  void SetActionFunction(ActionFunc action) { mActionFunc = std::move(action); }
  const ActionFunc& GetActionFunction() const { return mActionFunc; }

  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& bounds);
  bool IsHit(float x, float y) const { return mRECT.Contains(x, y); }

  IGraphics* GetUI() const { return mGraphics; }
  // Called by the context when it takes the control.
  void SetAttached(IGraphics* graphics) { mGraphics = graphics; }

private:
  IRECT mRECT;
  int mParamIdx;
  double mValue = 0.0;
  bool mDirty = true;
  ActionFunc mActionFunc;
  IGraphics* mGraphics = nullptr;
};
