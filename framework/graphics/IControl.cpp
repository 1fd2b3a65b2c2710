/*
 * Keeps a control's value, dirty flag and parameter binding, and links it to its graphics context.
 * Gestures go out through SetDirty(true); delegate values come in through SetValueFromDelegate,
 * which only marks dirty.
 */
#include "IControl.h"

#include "IGEditorDelegate.h"
#include "IGraphics.h"
#include "IParam.h"

IControl::IControl(const IRECT& bounds, int paramIdx) : mRECT(bounds), mParamIdx(paramIdx) {}

void IControl::SetValueFromDelegate(double normalizedValue)
{
  // Skipping while captured keeps values coming from the host from overriding the one being
  // dragged.
  if (normalizedValue == mValue || (mGraphics != nullptr && mGraphics->ControlIsCaptured(this)))
    return;
  mValue = normalizedValue;
  SetDirty(false);
}

void IControl::SetValueToDefault()
{
  const IParam* param = GetParam();
  if (param == nullptr)
    return;
  mValue = param->GetDefault(true);
  SetDirty(true);
}

void IControl::SetDirty(bool triggerAction)
{
  mDirty = true;
  if (!triggerAction)
    return;
  // Only the gesture path limits the value; SetValue and SetValueFromDelegate store it as given.
  mValue = std::clamp(mValue, 0.0, 1.0);
  if (mGraphics != nullptr && GetParam() != nullptr)
    mGraphics->GetDelegate().SendParameterValueFromUI(mParamIdx, mValue);
  if (mActionFunc)
    mActionFunc(this);
}

const IParam* IControl::GetParam() const
{
  if (mGraphics == nullptr || mParamIdx < 0)
    return nullptr;
  return mGraphics->GetDelegate().GetParam(mParamIdx);
}

void IControl::SetRECT(const IRECT& bounds)
{
  // The old area is queued here; the new one is covered by mDirty, since Draw adds the rectangle
  // of every dirty layer.
  if (mGraphics != nullptr)
    mGraphics->SetAreaDirty(mRECT);
  mRECT = bounds;
  mDirty = true;
}
