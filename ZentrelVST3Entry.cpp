// The VST3 entry of Zentrel: the module hooks, the plug-in factory with its one class record, and
// the create function the factory calls.

#include "Zentrel.h"
#include "config.h"

#include "ModuleEntry.h"
#include "PluginFactory.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <cstdint>

bool InitModule()
{
  return true;
}

bool DeinitModule()
{
  return true;
}

namespace
{
// Each word most significant byte first, words in order: the same 16 bytes on every platform.
void ComposeClassID(Steinberg::TUID cid)
{
  const uint32_t words[4] = {0xF2AEE70D, 0x00DE4F4E, static_cast<uint32_t>(zentrel_config::kMfrID),
                             static_cast<uint32_t>(zentrel_config::kUniqueID)};
  for (int w = 0; w < 4; ++w)
  {
    for (int b = 0; b < 4; ++b)
      cid[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
  }
}

Steinberg::PClassInfo2 MakeComponentClass()
{
  Steinberg::TUID cid;
  ComposeClassID(cid);
  return Steinberg::PClassInfo2(cid, Steinberg::PClassInfo::kManyInstances, kVstAudioEffectClass,
                                zentrel_config::kPluginName, Steinberg::Vst::kSimpleModeSupported,
                                zentrel_config::kVST3Category, "", zentrel_config::kVersionStr, "VST 3.7.6");
}

// The host ends up holding the one reference the new object starts with, through the interface it
// asked for: the factory queries that interface and then drops this reference.
Steinberg::FUnknown* createInstance(void*)
{
  return static_cast<Steinberg::Vst::IAudioProcessor*>(MakePlug(InstanceInfo{}));
}
} // namespace

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
  static const Steinberg::PFactoryInfo factoryInfo(zentrel_config::kMfrName, zentrel_config::kVendorURL,
                                                   zentrel_config::kVendorEmail,
                                                   Steinberg::Vst::kDefaultFactoryFlags);
  return Steinberg::AcquirePluginFactory(factoryInfo, [](Steinberg::CPluginFactory& factory) {
    // Built once per process, on the first factory; every later factory registers the same record.
    static const Steinberg::PClassInfo2 componentClass = MakeComponentClass();
    factory.registerClass(&componentClass, createInstance, nullptr);
  });
}
