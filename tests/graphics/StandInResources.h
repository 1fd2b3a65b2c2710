#pragma once

// Stand-in editor resources for the tests: vertical strips whose frame k (from 1) is filled with
// the colour red = k, green = the strip's tag, blue = 200, so a drawn pixel tells which frame of
// which image it came from; and a copy of the system's Roboto face.

#include "IGraphics.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace standin
{
constexpr const char* kSystemRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

struct Strip
{
  std::string fileName;  // as written, e.g. "KNOB@2x.png"
  int width;             // pixels
  int height;
  int frames;
  int tag;               // the green channel of every frame
};

inline void WriteStrip(const std::string& path, const Strip& strip)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, strip.width, strip.height);
  cairo_t* cr = cairo_create(surface);
  const int frameHeight = strip.height / strip.frames;
  for (int k = 1; k <= strip.frames; ++k)
  {
    cairo_set_source_rgb(cr, k / 255.0, strip.tag / 255.0, 200 / 255.0);
    cairo_rectangle(cr, 0, (k - 1) * frameHeight, strip.width, frameHeight);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

// A folder of stand-in files, removed with the object.
class Folder
{
public:
  explicit Folder(const std::vector<Strip>& strips, bool withFont = true)
  {
    char pattern[] = "/tmp/zentrel-standin-XXXXXX";
    mPath = mkdtemp(pattern);
    for (const Strip& strip : strips)
      WriteStrip(mPath + "/" + strip.fileName, strip);
    if (withFont)
      std::filesystem::copy_file(kSystemRoboto, mPath + "/Roboto-Regular.ttf");
  }
  ~Folder() { std::filesystem::remove_all(mPath); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& Path() const { return mPath; }

private:
  std::string mPath;
};

// The tags of the editor's five images.
enum Tag { kBackgroundTag = 10, kKnobTag = 20, kTimeTag = 30, kSwitchTag = 40, kMeterTag = 50 };

// The editor's images at double resolution with their real sizes and frame counts; made once per
// test program.
inline const Folder& EditorImages()
{
  static const Folder folder({{"BG@2x.png", 1632, 662, 1, kBackgroundTag},
                              {"KNOB@2x.png", 180, 14580, 81, kKnobTag},
                              {"TIME@2x.png", 170, 1020, 6, kTimeTag},
                              {"SW@2x.png", 94, 188, 2, kSwitchTag},
                              {"VU@2x.png", 236, 10706, 101, kMeterTag}});
  return folder;
}

struct DrawnFrame
{
  int frame;
  int tag;
  bool operator==(const DrawnFrame& other) const { return frame == other.frame && tag == other.tag; }
};

inline std::ostream& operator<<(std::ostream& out, const DrawnFrame& drawn)
{
  return out << "frame " << drawn.frame << " of tag " << drawn.tag;
}

// The frame drawn at the middle of a rectangle (units) of the offscreen image.
inline DrawnFrame FrameDrawnAt(const IGraphics& graphics, const IRECT& bounds)
{
  const float scale = graphics.GetTotalScale();
  const unsigned pixel = graphics.OffscreenPixel(static_cast<int>(bounds.MW() * scale), static_cast<int>(bounds.MH() * scale));
  return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF)};
}
}  // namespace standin
