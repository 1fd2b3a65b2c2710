#include "ModuleEntry.h"

#include "EntryGuard.h"

#include <mutex>

namespace {

struct ModuleReferences
{
  std::mutex mutex;
  int count = 0;
};

ModuleReferences gModuleReferences;

} // namespace

// Locking or a hook can throw; the host then sees the entry or exit fail.
bool ModuleEntry(void*)
{
  return vst3guard::Value(false, [] {
    std::lock_guard<std::mutex> lock(gModuleReferences.mutex);
    if (gModuleReferences.count == 0 && !InitModule())
      return false;
    ++gModuleReferences.count;
    return true;
  });
}

bool ModuleExit()
{
  return vst3guard::Value(false, [] {
    std::lock_guard<std::mutex> lock(gModuleReferences.mutex);
    if (gModuleReferences.count == 0)
      return false;
    if (--gModuleReferences.count == 0)
      return DeinitModule();
    return true;
  });
}

