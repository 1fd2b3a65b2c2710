/*
 * Wraps a cairo image surface, reading its pixel size once and destroying it when the APIBitmap is
 * destroyed. IBitmap adds the frame count, the frame direction and the resource name around a
 * shared pointer to it.
 */
#include "IBitmap.h"

#include <cairo.h>

APIBitmap::APIBitmap(cairo_surface_t* surface, int scale)
  : mSurface(surface)
  , mWidth(cairo_image_surface_get_width(surface))
  , mHeight(cairo_image_surface_get_height(surface))
  , mScale(scale)
{
}

APIBitmap::~APIBitmap()
{
  cairo_surface_destroy(mSurface);
}

IBitmap::IBitmap(std::shared_ptr<APIBitmap> image, int nFrames, bool framesAreHorizontal, std::string name)
  : mImage(std::move(image))
  , mN(nFrames)
  , mFramesAreHorizontal(framesAreHorizontal)
  , mName(std::move(name))
{
}
