/*
 * Checks that the built bundle's resource directory holds byte-identical copies of five images and
 * the font from the source tree. Both directory paths come from build-time macros.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> ReadFile(const std::filesystem::path& path)
{
  // A file that cannot be opened reads as an empty vector, so the non-empty check on the source
  // copy keeps two missing files from comparing equal.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(BundleResources, HoldEveryImageAndTheFontAsInTheSourceTree)
{
  const std::filesystem::path source = ZENTREL_RESOURCES_DIR;
  const std::filesystem::path bundle = ZENTREL_BUNDLE_RESOURCES_DIR;
  for (const char* name : {"BG@2x.png", "KNOB@2x.png", "TIME@2x.png", "SW@2x.png", "VU@2x.png", "Roboto-Regular.ttf"})
  {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::is_regular_file(bundle / name));
    const std::vector<char> original = ReadFile(source / name);
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(ReadFile(bundle / name) == original);
  }
}
