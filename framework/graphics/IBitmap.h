#pragma once

#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

// Decoded pixels of one image file, shared by every IBitmap made from it.
class APIBitmap
{
public:
  // Takes ownership of the surface; scale is the resolution of the file it came from.
  APIBitmap(cairo_surface_t* surface, int scale);
  ~APIBitmap();
  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  cairo_surface_t* Surface() const { return mSurface; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int Scale() const { return mScale; }

private:
  cairo_surface_t* mSurface;
  int mWidth;
  int mHeight;
  int mScale;
};

// An image as controls use it: a strip of N equal frames, stacked vertically unless
// framesAreHorizontal. Sizes are in pixels of the file; divide by GetScale() for units.
// A default-constructed bitmap is empty: no pixels, no frames.
class IBitmap
{
public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<APIBitmap> image, int nFrames, bool framesAreHorizontal, std::string name);

  bool IsValid() const { return mImage != nullptr && mN > 0; }
  int W() const { return mImage ? mImage->Width() : 0; }
  int H() const { return mImage ? mImage->Height() : 0; }
  int N() const { return mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  int GetScale() const { return mImage ? mImage->Scale() : 1; }
  // One frame in pixels of the file.
  int FW() const { return mFramesAreHorizontal && mN > 0 ? W() / mN : W(); }
  int FH() const { return !mFramesAreHorizontal && mN > 0 ? H() / mN : H(); }
  const std::string& GetResourceName() const { return mName; }
  const APIBitmap* GetAPIBitmap() const { return mImage.get(); }

private:
  std::shared_ptr<APIBitmap> mImage;
  int mN = 0;
  bool mFramesAreHorizontal = false;
  std::string mName;
};
