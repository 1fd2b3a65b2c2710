#include "BundlePath.h"

namespace {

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
