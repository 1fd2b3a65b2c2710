#include "BundlePath.h"

#include "ModuleEntry.h"

#include <dlfcn.h>

namespace {

// The file of the module this code was linked into; kept apart from the module entry so that
// code using the resource path needs no entry functions.
std::string LoadedModulePath()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&GetBundleResourcePath), &info) == 0 || !info.dli_fname)
    return {};
  return info.dli_fname;
}

std::string ParentFolder(const std::string& path)
{
  const std::string::size_type separator = path.rfind('/');
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string LastComponent(const std::string& path)
{
  const std::string::size_type separator = path.rfind('/');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

std::string BundleResourcePathFromModulePath(const std::string& modulePath)
{
  const std::string architectureFolder = ParentFolder(modulePath);
  if (architectureFolder.empty() || LastComponent(architectureFolder).empty())
    return {};
  const std::string contentsFolder = ParentFolder(architectureFolder);
  if (LastComponent(contentsFolder) != "Contents")
    return {};
  return contentsFolder + "/Resources";
}

const char* GetBundleResourcePath()
{
  static const std::string resourcePath = BundleResourcePathFromModulePath(LoadedModulePath());
  return resourcePath.c_str();
}
