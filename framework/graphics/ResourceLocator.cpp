/*
 * Resolves resource names to file paths and derives the image file names and scales to search.
 * Find tries the resource folder, then the sub-path under the user's data folder, then the name as
 * given, and returns the first regular file.
 */
#include "ResourceLocator.h"

#include <sys/stat.h>

#include <cstdlib>

namespace
{
bool IsFile(const std::string& path)
{
  struct stat info{};
  // Directories count as missing, so a folder named like a resource is skipped.
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string UserDataFolder()
{
  // XDG_DATA_HOME counts only when absolute; otherwise HOME/.local/share, and with neither the
  // user folder is skipped.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/')
    return dataHome;
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    return std::string(home) + "/.local/share";
  return {};
}
}  // namespace

std::string ResourceLocator::Find(const std::string& name) const
{
  if (name.empty())
    return {};
  if (!mResourcePath.empty() && IsFile(mResourcePath + "/" + name))
    return mResourcePath + "/" + name;
  if (!mSubPath.empty())
  {
    const std::string dataFolder = UserDataFolder();
    if (!dataFolder.empty() && IsFile(dataFolder + "/" + mSubPath + "/" + name))
      return dataFolder + "/" + mSubPath + "/" + name;
  }
  return IsFile(name) ? name : std::string{};
}

std::string ResourceLocator::ScaledName(const std::string& name, int scale)
{
  if (scale == 1)
    return name;
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string{} : name.substr(dot);
  return stem + "@" + std::to_string(scale) + "x" + extension;
}

std::vector<int> ResourceLocator::SearchOrder(int targetScale)
{
  std::vector<int> order{targetScale};
  if (targetScale != 3)
    order.push_back(3);
  for (int scale = 3; scale >= 1; --scale)
    if (scale != targetScale && scale != 3)
      order.push_back(scale);
  return order;
}
