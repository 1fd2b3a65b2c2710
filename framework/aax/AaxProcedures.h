#pragma once

// The two create procedures a description registers: procedure 0 makes the
// plug-in instance, procedure 1 its editor object.

#include "AAX_IEffect.h"
#include "Config.h"

// The editor object the host attaches its view to. No AAX view exists here,
// so it carries nothing of its own.
class AAX_CEffectGUI_IPLUG final : public AAX_IEffectGUI
{
};

// Creates the plug-in through its factory function and hands the host its
// parameters part. MakePlugFunction: any function taking InstanceInfo and
// returning a pointer to a class derived from AAX_IEffectParameters. A
// creation that throws gives the host null.
template <auto MakePlugFunction>
void* CreateAaxEffectParameters() noexcept
{
  try
  {
    AAX_IEffectParameters* parameters = MakePlugFunction(InstanceInfo{});
    return parameters;
  }
  catch (...)
  {
    return nullptr;
  }
}

inline void* CreateAaxEffectGUI() noexcept
{
  try
  {
    AAX_IEffectGUI* gui = new AAX_CEffectGUI_IPLUG;
    return gui;
  }
  catch (...)
  {
    return nullptr;
  }
}
