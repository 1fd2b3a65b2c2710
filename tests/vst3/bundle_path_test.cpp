/*
 * Checks BundleResourcePathFromModulePath. A path that ends in Contents, an architecture folder
 * and the module file maps to the Resources folder beside that architecture folder, and any other
 * layout maps to an empty string.
 */
#include "BundlePath.h"

#include <gtest/gtest.h>

TEST(BundlePath, ResourceFolderFromTheModulePath)
{
  struct Case
  {
    const char* modulePath;
    const char* resourcePath;
  };
  const Case cases[] = {
    {"/home/u/.vst3/Zentrel.vst3/Contents/x86_64-linux/Zentrel.so", "/home/u/.vst3/Zentrel.vst3/Contents/Resources"},
    {"/usr/lib/vst3/Other Name.vst3/Contents/aarch64-linux/Other Name.so",
     "/usr/lib/vst3/Other Name.vst3/Contents/Resources"},
    {"build/Zentrel.vst3/Contents/x86_64-linux/Zentrel.so", "build/Zentrel.vst3/Contents/Resources"},
    {"/Contents/x86_64-linux/Zentrel.so", "/Contents/Resources"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BundleResourcePathFromModulePath(c.modulePath), c.resourcePath) << c.modulePath;
}

TEST(BundlePath, NoResourceFolderOutsideABundleLayout)
{
  // An empty string, a bare file name, a missing or lower-case Contents folder, or an empty
  // architecture folder between two slashes all give an empty result.
  for (const char* modulePath : {"", "Zentrel.so", "x86_64-linux/Zentrel.so", "/usr/lib/vst3/Zentrel.so",
                                 "/opt/Zentrel.vst3/Contents/Zentrel.so", "/opt/Zentrel.vst3/contents/x86_64-linux/Z.so",
                                 "/opt/Zentrel.vst3/Contents//Zentrel.so"})
    EXPECT_EQ(BundleResourcePathFromModulePath(modulePath), "") << modulePath;
}
