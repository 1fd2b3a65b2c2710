#include "ModuleEntry.h"

#include <mutex>

namespace {

struct ModuleReferences
{
  std::mutex mutex;
  int count = 0;
};

ModuleReferences gModuleReferences;

} // namespace

bool ModuleEntry(void*)
{
  std::lock_guard<std::mutex> lock(gModuleReferences.mutex);
  if (gModuleReferences.count == 0 && !InitModule())
    return false;
  ++gModuleReferences.count;
  return true;
}

bool ModuleExit()
{
  std::lock_guard<std::mutex> lock(gModuleReferences.mutex);
  if (gModuleReferences.count == 0)
    return false;
  if (--gModuleReferences.count == 0)
    return DeinitModule();
  return true;
}

