#pragma once

#include <string>
#include <vector>

// Finds the editor's image and font files: first in the resource folder (a bundle's
// Contents/Resources), then in <user data folder>/<sub-path>, last as the name itself taken as a path.
class ResourceLocator
{
public:
  void SetResourcePath(std::string folder) { mResourcePath = std::move(folder); }
  void SetSharedResourcesSubPath(std::string subPath) { mSubPath = std::move(subPath); }

  // The first existing regular file for name, or "" when there is none.
  std::string Find(const std::string& name) const;

  // The file name of an image at a scale: the name itself at scale 1, otherwise
  // "<stem>@<scale>x<extension>", e.g. "KNOB@2x.png".
  static std::string ScaledName(const std::string& name, int scale);
  // The scales searched for a target scale: the target, then 3 unless it is the target, then the
  // others downward: 1, 3, 2 for 1; 2, 3, 1 for 2; 3, 2, 1 for 3.
  static std::vector<int> SearchOrder(int targetScale);

private:
  std::string mResourcePath;
  std::string mSubPath;
};
