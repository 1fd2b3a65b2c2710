/*
 * Implements the edit-controller side of IPlugVST3: parameter lookup, info, and string and value
 * conversion over the plug-in's IParam objects, plus the host-bypass parameter that follows them.
 * It also forwards editor edits to the host's component handler. Lone changes are wrapped in
 * beginEdit and endEdit, while gestures are opened and closed by the press and release calls.
 * Resize and context-menu requests go to the attached view. The handler pointer comes from
 * setComponentHandler, and the view pointer is set by the view itself.
 */
#include "IPlugVST3.h"

#include "EntryGuard.h"
#include "IPlugVST3View.h"

#include <cstring>

namespace Vst = Steinberg::Vst;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

IParam* IPlugVST3::ParamOfID(Vst::ParamID id)
{
  // ParamID i is index i. Any id from NParams() upward yields nullptr, so callers that handle the
  // bypass parameter test for its ID first.
  return id < static_cast<Vst::ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr;
}

Steinberg::int32 PLUGIN_API IPlugVST3::getParameterCount()
{
  // The extra entry is the host-bypass parameter: with 3 plug-in parameters the count is 4, and
  // index 3 describes the bypass.
  return NParams() + 1;
}

tresult PLUGIN_API IPlugVST3::getParameterInfo(Steinberg::int32 paramIndex, Vst::ParameterInfo& info)
{
  return vst3guard::Result([&] {
    if (paramIndex == NParams())
    {
      info = IPlugVST3BypassParameter::Info();
      return kResultOk;
    }
    const IParam* param = GetParam(paramIndex);
    // An index for which GetParam returns null gives kInvalidArgument.
    if (param == nullptr)
      return kInvalidArgument;
    info = vst3params::MakeParameterInfo(paramIndex, *param);
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getParamStringByValue(Vst::ParamID id, Vst::ParamValue valueNormalized,
                                                    Vst::String128 string)
{
  if (string == nullptr)
    return kInvalidArgument;
  return vst3guard::Result([&] {
    if (id == IPlugVST3BypassParameter::kID)
    {
      IPlugVST3BypassParameter::ValueToString(valueNormalized, string);
      return kResultOk;
    }
    const IParam* param = ParamOfID(id);
    // An unknown ID gives kResultFalse, unlike a null string, which gives kInvalidArgument.
    if (param == nullptr)
      return kResultFalse;
    vst3params::ValueToString(*param, valueNormalized, string);
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getParamValueByString(Vst::ParamID id, Vst::TChar* string,
                                                    Vst::ParamValue& valueNormalized)
{
  if (string == nullptr)
    return kInvalidArgument;
  return vst3guard::Result([&] {
    bool parsed = false;
    if (id == IPlugVST3BypassParameter::kID)
      parsed = IPlugVST3BypassParameter::StringToValue(string, valueNormalized);
    else if (const IParam* param = ParamOfID(id))
      parsed = vst3params::StringToValue(*param, string, valueNormalized);
    // kResultFalse covers both an unknown ID and text that the parameter cannot parse.
    return parsed ? kResultOk : kResultFalse;
  });
}

Vst::ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain(Vst::ParamID id, Vst::ParamValue valueNormalized)
{
  const IParam* param = ParamOfID(id);
  // An ID without a parameter object hands the value back unchanged.
  return param != nullptr ? param->FromNormalized(valueNormalized) : valueNormalized;
}

Vst::ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized(Vst::ParamID id, Vst::ParamValue plainValue)
{
  const IParam* param = ParamOfID(id);
  return param != nullptr ? param->ToNormalized(plainValue) : plainValue;
}

Vst::ParamValue PLUGIN_API IPlugVST3::getParamNormalized(Vst::ParamID id)
{
  if (id == IPlugVST3BypassParameter::kID)
    return mBypassParameter.GetNormalized();
  const IParam* param = ParamOfID(id);
  // Unknown IDs read as 0.0.
  return param != nullptr ? param->GetNormalized() : 0.0;
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
  bool stored = false;
  if (id == IPlugVST3BypassParameter::kID)
    stored = mBypassParameter.SetNormalized(value);
  else if (IParam* param = ParamOfID(id))
    stored = param->SetNormalized(value);
  // kResultFalse when the ID is unknown or when the parameter object does not store the value.
  return stored ? kResultOk : kResultFalse;
}

tresult PLUGIN_API IPlugVST3::setComponentHandler(Vst::IComponentHandler* handler)
{
  return vst3guard::Result([&] {
    // Passing the held handler again changes nothing, so its reference count is not disturbed.
    // Passing nullptr, as terminate does, only releases the old handler.
    if (handler == mComponentHandler)
      return kResultOk;
    // The new handler is referenced before the old one is released.
    if (handler != nullptr)
      handler->addRef();
    if (mComponentHandler != nullptr)
      mComponentHandler->release();
    mComponentHandler = handler;
    return kResultOk;
  });
}

void IPlugVST3::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  if (mComponentHandler == nullptr)
    return;
  const auto id = static_cast<Vst::ParamID>(paramIdx);
  // Inside a gesture the host has already had beginEdit, so only performEdit goes out. A change to
  // any other parameter is sent as a complete edit. Example: a drag on parameter 2 that also moves
  // parameter 5 sends performEdit for 2 and begin, perform and end for 5.
  if (paramIdx == mEditorGestureParam)
  {
    mComponentHandler->performEdit(id, normalizedValue);
    return;
  }
  mComponentHandler->beginEdit(id);
  mComponentHandler->performEdit(id, normalizedValue);
  mComponentHandler->endEdit(id);
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI(int paramIdx)
{
  // Only one gesture is tracked, so a second press replaces the first.
  mEditorGestureParam = paramIdx;
  if (mComponentHandler != nullptr)
    mComponentHandler->beginEdit(static_cast<Vst::ParamID>(paramIdx));
}

void IPlugVST3::EndInformHostOfParamChangeFromUI(int paramIdx)
{
  // Ending clears the gesture whatever paramIdx is passed.
  mEditorGestureParam = -1;
  if (mComponentHandler != nullptr)
    mComponentHandler->endEdit(static_cast<Vst::ParamID>(paramIdx));
}

void IPlugVST3::EditorResizeFromUI(int width, int height)
{
  // Without an attached view the request is dropped.
  if (mAttachedView != nullptr)
    mAttachedView->ResizeFromUI(width, height);
}

void IPlugVST3::PopupHostContextMenuForParam(int paramIdx, float x, float y)
{
  if (mAttachedView != nullptr)
    mAttachedView->PopupHostContextMenu(paramIdx, x, y);
}

Steinberg::IPlugView* PLUGIN_API IPlugVST3::createView(Steinberg::FIDString name)
{
  // Any other view type, a null name or a plug-in without an editor gets nullptr.
  if (name == nullptr || std::strcmp(name, Vst::ViewType::kEditor) != 0 || !HasUI())
    return nullptr;
  // The new view takes its own reference to this object. An exception while creating it answers
  // nullptr.
  return vst3guard::Value<Steinberg::IPlugView*>(nullptr, [&] { return new IPlugVST3View(*this); });
}
