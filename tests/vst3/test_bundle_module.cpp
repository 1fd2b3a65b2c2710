// A minimal VST3 module built like the plug-in: the framework's entry and factory, one class that creates
// nothing. Its factory reports the module's resource folder as the vendor URL, so a test that loads the
// module can see where the module found its bundle.

#include "ModuleEntry.h"
#include "PluginFactory.h"

using namespace Steinberg;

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
FUnknown* CreateNothing(void*)
{
  return nullptr;
}

void RegisterProbeClass(CPluginFactory& factory)
{
  const FUID cid(0x11111111, 0x22222222, 0x33333333, 0x44444444);
  const PClassInfo2 probe(cid.toTUID(), 1, "Audio Module Class", "Probe", 0, "Fx", "", "1.0.0", "VST 3.7.2");
  factory.registerClass(&probe, CreateNothing, nullptr);
}
}  // namespace

IPluginFactory* PLUGIN_API GetPluginFactory()
{
  static const PFactoryInfo info("Test Vendor", GetBundleResourcePath(), "", PFactoryInfo::kUnicode);
  return AcquirePluginFactory(info, RegisterProbeClass);
}
