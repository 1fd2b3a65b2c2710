/*
 * Loads the editor's PNG resources through libpng's simplified API as straight RGBA and checks
 * each one against a Strip record of frame size and count. Frames are stacked top to bottom, so a
 * strip's height must be frameHeight times frames, and Frame slices out one frame's bytes.
 * Parameterised suites check sizes, that consecutive frames differ and that frame corners are
 * transparent. Separate tests check that the background is opaque and, through weighted centroids,
 * that each indicator moves from the first frame to the last in its expected direction.
 */
#include <png.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Image
{
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom

  // Four bytes per pixel in row order: pixel (2, 1) of a 180-wide image starts at (1 * 180 + 2) *
  // 4 = 728.
  const std::uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Image LoadPng(const std::string& name)
{
  const std::string path = std::string(ZENTREL_RESOURCES_DIR) + "/" + name;
  png_image png;
  // The simplified API needs a zeroed png_image with version set before begin_read.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  Image image;
  // On failure an empty Image is returned, which tests catch as empty rgba or a height of 0.
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    return image;
  // Requesting RGBA has finish_read convert any source format to 4 bytes per pixel; a row stride
  // of 0 means tightly packed rows.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
    return image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba = std::move(pixels);
  return image;
}

// The double-resolution files the editor's layout loads and divides into vertical frames.
struct Strip
{
  const char* name;  // for the test's name
  const char* file;
  int frameWidth;
  int frameHeight;
  int frames;
};

const Strip kBackground{"Background", "BG@2x.png", 1632, 662, 1};
// 81 frames of 180 by 180, so the file must be 180 wide and 180 * 81 = 14580 tall.
const Strip kKnob{"Knob", "KNOB@2x.png", 180, 180, 81};
const Strip kSelector{"Selector", "TIME@2x.png", 170, 170, 6};
const Strip kSwitch{"Switch", "SW@2x.png", 94, 94, 2};
const Strip kMeter{"Meter", "VU@2x.png", 236, 106, 101};

std::vector<std::uint8_t> Frame(const Image& image, const Strip& strip, int frame)
{
  // Frames span the full width and follow one another, so frame n starts n * frameBytes in; for
  // the knob, frameBytes = 180 * 180 * 4 = 129600.
  const size_t frameBytes = static_cast<size_t>(strip.frameWidth) * strip.frameHeight * 4;
  const auto first = image.rgba.begin() + static_cast<std::ptrdiff_t>(frameBytes * frame);
  return {first, first + static_cast<std::ptrdiff_t>(frameBytes)};
}

// gtest uses this to print a Strip parameter by its file name in failure messages.
void PrintTo(const Strip& strip, std::ostream* out) { *out << strip.file; }

class EveryImage : public testing::TestWithParam<Strip> {};
// The frame suite leaves out the one-frame background, which has no neighbour to compare and no
// frame corners to test.
class EveryFrameStrip : public testing::TestWithParam<Strip> {};

std::string StripName(const testing::TestParamInfo<Strip>& info) { return info.param.name; }

TEST_P(EveryImage, HasThePixelSizeAndFramesTheLayoutDividesItInto)
{
  const Strip strip = GetParam();
  const Image image = LoadPng(strip.file);
  ASSERT_FALSE(image.rgba.empty()) << strip.file << " is missing or not a PNG";
  EXPECT_EQ(image.width, strip.frameWidth);
  EXPECT_EQ(image.height, strip.frameHeight * strip.frames);
}

INSTANTIATE_TEST_SUITE_P(Resources, EveryImage, testing::Values(kBackground, kKnob, kSelector, kSwitch, kMeter),
                         StripName);

TEST_P(EveryFrameStrip, ChangesFromEachFrameToTheNext)
{
  const Strip strip = GetParam();
  const Image image = LoadPng(strip.file);
  // Checking the height first keeps Frame from reading past the pixels.
  ASSERT_EQ(image.height, strip.frameHeight * strip.frames);
  for (int frame = 1; frame < strip.frames; ++frame)
    EXPECT_NE(Frame(image, strip, frame - 1), Frame(image, strip, frame)) << "frames " << frame << " and " << frame + 1;
}

TEST_P(EveryFrameStrip, IsTransparentAtTheCornersOfEveryFrame)
{
  const Strip strip = GetParam();
  const Image image = LoadPng(strip.file);
  ASSERT_EQ(image.height, strip.frameHeight * strip.frames);
  const int right = strip.frameWidth - 1;
  for (int frame = 0; frame < strip.frames; ++frame)
  {
    const int top = frame * strip.frameHeight;
    const int bottom = top + strip.frameHeight - 1;
    // The alpha of each frame's four corner pixels, with y counted from the top of the whole
    // image.
    for (const auto& [x, y] : {std::pair{0, top}, std::pair{right, top}, std::pair{0, bottom}, std::pair{right, bottom}})
      EXPECT_EQ(image.Pixel(x, y)[3], 0) << "frame " << frame + 1 << " at " << x << ", " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Resources, EveryFrameStrip, testing::Values(kKnob, kSelector, kSwitch, kMeter), StripName);

TEST(Background, IsOpaque)
{
  const Image image = LoadPng(kBackground.file);
  ASSERT_FALSE(image.rgba.empty());
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      ASSERT_EQ(image.Pixel(x, y)[3], 255) << "at " << x << ", " << y;
}

// The centre of a frame's pixels, each weighted by its opacity, or by its brightness too (which finds a
// light pointer on a dark knob whose outline does not change as it turns).
struct Point
{
  double x;
  double y;
};

Point Centroid(const Image& image, const Strip& strip, int frame, bool byBrightness)
{
  double sum = 0.0, sumX = 0.0, sumY = 0.0;
  for (int y = 0; y < strip.frameHeight; ++y)
    for (int x = 0; x < strip.frameWidth; ++x)
    {
      const std::uint8_t* p = image.Pixel(x, frame * strip.frameHeight + y);
      // Weight is opacity from 0 to 1, multiplied, when requested, by mean brightness (R + G + B)
      // / 765, where 765 = 3 * 255.
      double weight = p[3] / 255.0;
      if (byBrightness)
        weight *= (p[0] + p[1] + p[2]) / 765.0;
      sum += weight;
      sumX += weight * x;
      sumY += weight * y;
    }
  return {sumX / sum, sumY / sum};
}

// Frame 1 is the parameter's minimum and the last frame its maximum; a strip stacked the wrong way round
// would show every value mirrored.
TEST(FrameOrder, MovesEachIndicatorFromItsMinimumToItsMaximum)
{
  struct Case
  {
    Strip strip;
    bool byBrightness;
    // Image y grows downward, so {0, 1} points down and {0, -1} points up.
    Point direction;  // of the indicator's movement from the first frame to the last
    const char* what;
  };
  const Case cases[] = {
      {kKnob, true, {1, 0}, "the knob's pointer turns from the lower left to the lower right"},
      {kMeter, false, {1, 0}, "the needle swings from full reduction on the left to none on the right"},
      {kSelector, false, {0, 1}, "the selector turns from the first setting at the top to the last below"},
      {kSwitch, false, {0, -1}, "the switch's lever is down when off and up when on"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const Image image = LoadPng(c.strip.file);
    ASSERT_EQ(image.height, c.strip.frameHeight * c.strip.frames);
    const Point first = Centroid(image, c.strip, 0, c.byBrightness);
    const Point last = Centroid(image, c.strip, c.strip.frames - 1, c.byBrightness);
    // The centroid's shift projected onto the direction must exceed 2 pixels; for the switch, a
    // last.y - first.y of -10 projects to 10.
    EXPECT_GT((last.x - first.x) * c.direction.x + (last.y - first.y) * c.direction.y, 2.0);
  }
}

}  // namespace
