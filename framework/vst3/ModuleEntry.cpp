#include "ModuleEntry.h"

#include "BundlePath.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace {

struct ModuleReferences
{
  std::mutex mutex;
  int count = 0;
};

ModuleReferences gModuleReferences;

std::string LoadedModulePath()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&ModuleEntry), &info) == 0 || !info.dli_fname)
    return {};
  return info.dli_fname;
}

} // namespace

const char* GetBundleResourcePath()
{
  static const std::string resourcePath = BundleResourcePathFromModulePath(LoadedModulePath());
  return resourcePath.c_str();
}

// Locking or a hook can throw; the host then sees the entry or exit fail.
bool ModuleEntry(void*)
{
  try
  {
    std::lock_guard<std::mutex> lock(gModuleReferences.mutex);
    if (gModuleReferences.count == 0 && !InitModule())
      return false;
    ++gModuleReferences.count;
    return true;
  }
  catch (...)
  {
    return false;
  }
}

bool ModuleExit()
{
  try
  {
    std::lock_guard<std::mutex> lock(gModuleReferences.mutex);
    if (gModuleReferences.count == 0)
      return false;
    if (--gModuleReferences.count == 0)
      return DeinitModule();
    return true;
  }
  catch (...)
  {
    return false;
  }
}

