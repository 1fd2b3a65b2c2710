/*
 * Runs the editor on cairo: it owns the controls, the bubble controls, the corner resizer, cached
 * images and fonts, and an offscreen RGB surface scaled by draw scale times screen scale, so
 * drawing calls use editor units. On each display tick OnDisplayTimer applies a pending resize,
 * passes changed parameter values to controls and advances the bubbles. Draw then repaints every
 * dirty area into the offscreen, and the union is copied to the window. Mouse events are
 * hit-tested onto one control, which keeps the mouse from press to release while the host is told
 * a gesture is running. Resize and SetScreenScale rebuild the offscreen.
 */
#include "IGraphics.h"

#include "IBitmapControls.h"
#include "IBubbleControl.h"
#include "ICornerResizerControl.h"
#include "IGEditorDelegate.h"
#include "IParam.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace
{
void SetSourceColor(cairo_t* cr, const IColor& color, float opacity)
{
  // Channels go from 0..255 to 0..1; the opacity scales only the alpha.
  cairo_set_source_rgba(cr, color.R / 255.0, color.G / 255.0, color.B / 255.0, color.A / 255.0 * opacity);
}

void RoundRectPath(cairo_t* cr, const IRECT& r, float radius)
{
  // The radius is at most half the shorter side so the corner arcs never overlap: 40 by 10 with
  // radius 8 uses 5.
  const double rad = std::min<double>(radius, std::min(r.W(), r.H()) * 0.5);
  cairo_new_sub_path(cr);
  // The corners are added clockwise from the top right, with angles in radians and y pointing
  // down.
  cairo_arc(cr, r.R - rad, r.T + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr, r.R - rad, r.B - rad, rad, 0, M_PI / 2);
  cairo_arc(cr, r.L + rad, r.B - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr, r.L + rad, r.T + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A FreeType face and the library it belongs to, released together when cairo drops the face:
// cairo may keep a face in its caches beyond the context that loaded it.
struct FreeTypeFace
{
  FT_Library library;
  FT_Face face;
};

// Only the address of this key identifies the user data.
const cairo_user_data_key_t kFreeTypeFaceKey{};

void ReleaseFreeTypeFace(void* data)
{
  auto* owner = static_cast<FreeTypeFace*>(data);
  // The face is released first, then the library that created it.
  FT_Done_Face(owner->face);
  FT_Done_FreeType(owner->library);
  delete owner;
}

cairo_font_face_t* LoadFontFace(const std::string& path)
{
  // Each font gets its own FreeType library, released together with its face.
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
  {
    FT_Done_FreeType(library);
    return nullptr;
  }
  // The cairo face does not own the FreeType face, so ownership is attached below as user data
  // released when cairo destroys the face.
  cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  auto* owner = new FreeTypeFace{library, face};
  if (cairo_font_face_status(fontFace) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(fontFace, &kFreeTypeFaceKey, owner, ReleaseFreeTypeFace) != CAIRO_STATUS_SUCCESS)
  {
    // On failure the release callback is not relied on; the FreeType objects are released here
    // directly and nullptr is returned.
    cairo_font_face_destroy(fontFace);
    ReleaseFreeTypeFace(owner);
    return nullptr;
  }
  return fontFace;
}
}  // namespace

IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
  : mDelegate(dlg)
  , mWidth(w)
  , mHeight(h)
  , mFPS(fps)
  , mDrawScale(scale)
  , mMinScale(scale / 2.f)
  , mMaxScale(scale * 2.f)
{
  CreateOffscreen();
}

IGraphics::~IGraphics()
{
  // Controls may hold bitmaps and talk to the context while they go.
  mCornerResizer.reset();
  mBubbleControls.clear();
  mControls.clear();
  // Images and fonts go after the controls. The font map holds raw cairo faces, so each is
  // destroyed explicitly.
  mImageCache.clear();
  for (auto& font : mFonts)
    cairo_font_face_destroy(font.second);
  DestroyOffscreen();
}

int IGraphics::WindowWidth() const
{
  // Pixels are units times both scales, truncated: 400 units at 1.25 and screen scale 2 give 1000.
  return static_cast<int>(static_cast<float>(mWidth) * mDrawScale * mScreenScale);
}

int IGraphics::WindowHeight() const
{
  return static_cast<int>(static_cast<float>(mHeight) * mDrawScale * mScreenScale);
}

void IGraphics::CreateOffscreen()
{
  // Each side is at least one pixel, so a zero size still yields a surface.
  mOffscreen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, WindowWidth()), std::max(1, WindowHeight()));
  mContext = cairo_create(mOffscreen);
  // Scaling the context lets every draw call use editor units.
  cairo_scale(mContext, GetTotalScale(), GetTotalScale());
  cairo_font_options_t* options = cairo_font_options_create();
  // With hinted metrics off, text advances are not rounded to whole device units, so measured
  // widths scale with the draw scale.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(mContext, options);
  cairo_font_options_destroy(options);
}

void IGraphics::DestroyOffscreen()
{
  if (mContext != nullptr)
    cairo_destroy(mContext);
  if (mOffscreen != nullptr)
    cairo_surface_destroy(mOffscreen);
  // Reset pointers make a second call do nothing.
  mContext = nullptr;
  mOffscreen = nullptr;
}

void IGraphics::Resize(int w, int h, float scale, bool needsPlatformResize)
{
  const IGEditorDelegate::EditorSizeLimits& limits = mDelegate.GetEditorSizeLimits();
  // Width and height are limited by the delegate and the scale by the range set in the
  // constructor; after limiting, an unchanged size and scale return early.
  w = std::clamp(w, limits.minWidth, limits.maxWidth);
  h = std::clamp(h, limits.minHeight, limits.maxHeight);
  scale = std::clamp(scale, mMinScale, mMaxScale);
  if (w == mWidth && h == mHeight && scale == mDrawScale)
    return;
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  DestroyOffscreen();
  CreateOffscreen();
  // The resizer is repositioned before the controls, then the whole editor is queued for
  // repainting.
  if (mCornerResizer)
    mCornerResizer->OnResize();
  for (auto& control : mControls)
    control->OnResize();
  SetAllControlsDirty();
  // The delegate keeps the size and scale in units and draw scale.
  mDelegate.RememberEditorState(mWidth, mHeight, mDrawScale);
  if (needsPlatformResize)
  {
    ResizeWindowToOffscreen();
    // The window size reported to the delegate is in pixels.
    mDelegate.EditorResizeFromUI(WindowWidth(), WindowHeight());
  }
}

void IGraphics::SetScreenScale(float scale)
{
  // The negated test also rejects NaN.
  if (!(scale > 0.f) || scale == mScreenScale)
    return;
  mScreenScale = scale;
  // Controls reload their bitmaps for the new screen scale before the offscreen is rebuilt for it.
  for (auto& control : mControls)
    control->OnRescale();
  DestroyOffscreen();
  CreateOffscreen();
  SetAllControlsDirty();
  ResizeWindowToOffscreen();
}

void IGraphics::ResizeWindowToOffscreen()
{
  // When the window is open, the new offscreen is painted before the platform window changes size.
  if (mWindowOpen)
    Draw();
  PlatformResize();
}

void* IGraphics::OpenWindow(void* parent)
{
  // A second call returns the window already open.
  if (mWindowOpen)
    return mPlatformWindow;
  void* window = PlatformOpenWindow(parent);
  // Only a failure under a parent returns nullptr; without a parent, a null window still counts as
  // open.
  if (parent != nullptr && window == nullptr)
    return nullptr;
  mWindowOpen = true;
  mPlatformWindow = window;
  // Layout runs first, then the open notification, then a full paint copied to the window.
  mDelegate.LayoutUI(this);
  mDelegate.OnUIOpen();
  SetAllControlsDirty();
  const IRECT drawn = Draw();
  if (!drawn.Empty())
    PlatformCopyToWindow(drawn);
  return window;
}

void IGraphics::CloseWindow()
{
  // Releasing capture first ends any running gesture with the host before the window goes.
  ReleaseCapture();
  PlatformCloseWindow();
  mWindowOpen = false;
  mPlatformWindow = nullptr;
}

IBitmap IGraphics::LoadBitmap(const char* name, int nStates, bool framesAreHorizontal, int targetScale)
{
  if (name == nullptr)
    return {};
  // Without an explicit scale, the screen scale rounded up and at least 1 is used: 1.5 gives 2.
  const int target = targetScale > 0 ? targetScale : std::max(1, static_cast<int>(std::ceil(mScreenScale)));
  // Lookups use the target, but images are stored under the scale actually found, so a bitmap
  // found at a fallback scale is searched for again on each request.
  const auto cached = mImageCache.find({name, target});
  if (cached != mImageCache.end())
    return IBitmap(cached->second, nStates, framesAreHorizontal, name);

  for (int scale : ResourceLocator::SearchOrder(target))
  {
    const std::string path = mResources.Find(ResourceLocator::ScaledName(name, scale));
    if (path.empty())
      continue;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // An unreadable PNG gives an error surface, which is destroyed before the next scale is tried.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
      cairo_surface_destroy(surface);
      continue;
    }
    // The image records its scale, which DrawBitmap uses to turn pixels into units.
    auto image = std::make_shared<APIBitmap>(surface, scale);
    mImageCache[{name, scale}] = image;
    return IBitmap(image, nStates, framesAreHorizontal, name);
  }
  // Nothing found at any scale gives a default IBitmap.
  return {};
}

bool IGraphics::LoadFont(const char* fontID, const char* fileName)
{
  if (fontID == nullptr || fileName == nullptr)
    return false;
  const std::string path = mResources.Find(fileName);
  cairo_font_face_t* face = path.empty() ? nullptr : LoadFontFace(path);
  // A missing file or a failed load keeps any font already held under that ID.
  if (face == nullptr)
    return false;
  auto& slot = mFonts[fontID];
  // Loading again under an existing ID destroys the old face.
  if (slot != nullptr)
    cairo_font_face_destroy(slot);
  slot = face;
  return true;
}

bool IGraphics::HasFont(const char* fontID) const
{
  return fontID != nullptr && mFonts.count(fontID) != 0;
}

IControl* IGraphics::AttachControl(IControl* control, int, const char*)
{
  // The context is set before OnAttached, since a control may query it there; mControls then holds
  // the control.
  control->SetAttached(this);
  mControls.emplace_back(control);
  control->OnAttached();
  return control;
}

void IGraphics::AttachBackground(const char* fileName)
{
  // The background goes first, so it is drawn under everything and hit last. It gets no OnAttached
  // call.
  auto* background = new IBitmapControl(0.f, 0.f, LoadBitmap(fileName, 1, false));
  background->SetAttached(this);
  mControls.emplace(mControls.begin(), background);
}

void IGraphics::AttachBubbleControl(const IText& text)
{
  AttachBubbleControl(new IBubbleControl(text));
}

void IGraphics::AttachBubbleControl(IBubbleControl* bubble)
{
  bubble->SetAttached(this);
  // Bubbles are kept apart from mControls: HitTest never returns them and parameter values never
  // reach them, but they are drawn above the controls.
  mBubbleControls.emplace_back(bubble);
}

void IGraphics::AttachCornerResizer(EUIResizerMode, bool, const IColor& color, const IColor& mouseOverColor,
                                    const IColor& dragColor, float size)
{
  // Replaces any earlier resizer; the mode and flag arguments are not used.
  mCornerResizer = std::make_unique<ICornerResizerControl>(size, color, mouseOverColor, dragColor);
  mCornerResizer->SetAttached(this);
  mCornerResizer->OnAttached();
}

void IGraphics::ShowBubbleControl(IControl* caller, float x, float y, const char* str, EDirection dir,
                                  IRECT minimumContentBounds)
{
  // Without multi-touch (never offered here) the first bubble control shows every text.
  if (mBubbleControls.empty())
    return;
  // A null text is shown as an empty string.
  mBubbleControls.front()->ShowBubble(caller, x, y, str != nullptr ? str : "", dir, minimumContentBounds);
}

void IGraphics::SetControlValueFromDelegate(int paramIdx, double normalizedValue)
{
  for (auto& control : mControls)
  {
    // Every control bound to the index receives the value.
    if (control->GetParamIdx() == paramIdx)
      control->SetValueFromDelegate(normalizedValue);
  }
}

void IGraphics::UpdateControlsFromParameters(bool force)
{
  const int nParams = mDelegate.NParams();
  // New slots start at -1, which no normalized value in 0..1 equals, so each new parameter is sent
  // once.
  mLastParamValues.resize(static_cast<size_t>(nParams), -1.0);
  for (int i = 0; i < nParams; ++i)
  {
    const IParam* param = mDelegate.GetParam(i);
    if (param == nullptr)
      continue;
    const double value = param->GetNormalized();
    double& last = mLastParamValues[static_cast<size_t>(i)];
    // Without force, only values that changed since the last tick reach the controls.
    if (!force && value == last)
      continue;
    last = value;
    SetControlValueFromDelegate(i, value);
  }
}

void IGraphics::OnDisplayTimer(double timeSeconds)
{
  int w = 0, h = 0;
  float scale = 0.f;
  // A resize requested through the delegate is applied on the UI thread's tick, with the platform
  // window resized too.
  if (mDelegate.TakePendingEditorResize(w, h, scale))
    Resize(w, h, scale, true);
  // A pending restore forces every parameter value to be resent.
  UpdateControlsFromParameters(mDelegate.TakePendingRestore());
  for (auto& bubble : mBubbleControls)
    bubble->Animate(timeSeconds);
  const IRECT drawn = Draw();
  // An empty drawn area means nothing changed, so nothing is copied.
  if (!drawn.Empty())
    PlatformCopyToWindow(drawn);
}

void IGraphics::SetAllControlsDirty()
{
  // The whole editor, in units.
  SetAreaDirty(IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)));
}

void IGraphics::SetAreaDirty(const IRECT& bounds)
{
  // Empty rectangles are dropped, so queuing one adds nothing.
  if (!bounds.Empty())
    mDirtyAreas.push_back(bounds);
}

// The visit order is the paint order: controls, then bubbles, then the resizer on top.
template <class Visit>
void IGraphics::ForEachLayer(Visit&& visit) const
{
  for (const auto& control : mControls)
    visit(*control);
  for (const auto& bubble : mBubbleControls)
    visit(*bubble);
  if (mCornerResizer)
    visit(*mCornerResizer);
}

bool IGraphics::IsDirty() const
{
  bool dirty = !mDirtyAreas.empty();
  ForEachLayer([&dirty](IControl& layer) { dirty = dirty || layer.IsDirty(); });
  return dirty;
}

IRECT IGraphics::Draw()
{
  // The areas of this frame leave mDirtyAreas empty for the next one; both keep their storage.
  std::vector<IRECT>& areas = mDrawAreas;
  areas.swap(mDirtyAreas);
  // Each dirty layer adds its rectangle to this frame's areas, and every flag is cleared.
  ForEachLayer([&areas](IControl& layer) {
    if (layer.IsDirty())
      areas.push_back(layer.GetRECT());
    layer.ClearDirty();
  });

  const float scale = GetTotalScale();
  const IRECT window(0.f, 0.f, static_cast<float>(WindowWidth()), static_cast<float>(WindowHeight()));
  IRECT drawn;
  for (const IRECT& area : areas)
  {
    // Each area becomes pixel bounds at the total scale, limited to the window; an area outside it
    // is skipped.
    const IRECT pixels = area.PixelBounds(scale).Intersect(window);
    if (pixels.Empty())
      continue;
    // The pixel rectangle goes back to units because the context is scaled.
    const IRECT clip(pixels.L / scale, pixels.T / scale, pixels.R / scale, pixels.B / scale);
    cairo_save(mContext);
    cairo_rectangle(mContext, clip.L, clip.T, clip.W(), clip.H());
    cairo_clip(mContext);
    // The clipped area is cleared to black. Every layer crossing it is then redrawn, dirty or not,
    // so overlapping layers stay in order.
    cairo_set_source_rgb(mContext, 0, 0, 0);
    cairo_paint(mContext);
    ForEachLayer([this, &clip](IControl& layer) {
      if (layer.GetRECT().Intersects(clip))
        layer.Draw(*this);
    });
    cairo_restore(mContext);
    // The returned rectangle, in pixels, is the part the caller must copy to the window.
    drawn = drawn.Union(pixels);
  }
  areas.clear();
  // Flushing makes the surface data current before the platform reads it.
  cairo_surface_flush(mOffscreen);
  return drawn;
}

IControl* IGraphics::HitTest(float x, float y) const
{
  // The resizer is hit before any control; then the controls are tried from the last attached, the
  // topmost drawn.
  if (mCornerResizer && mCornerResizer->IsHit(x, y))
    return mCornerResizer.get();
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    if ((*it)->IsHit(x, y))
      return it->get();
  }
  return nullptr;
}

void IGraphics::Capture(IControl* control)
{
  mCapturedControl = control;
  // The host hears of a gesture only for controls bound to a parameter; ReleaseCapture sends the
  // matching end.
  if (control != nullptr && control->GetParam() != nullptr)
    mDelegate.BeginInformHostOfParamChangeFromUI(control->GetParamIdx());
}

void IGraphics::ReleaseCapture()
{
  IControl* control = mCapturedControl;
  // The capture is cleared before the host is told the gesture ended.
  mCapturedControl = nullptr;
  if (control != nullptr && control->GetParam() != nullptr)
    mDelegate.EndInformHostOfParamChangeFromUI(control->GetParamIdx());
}

IControl* IGraphics::PressOn(float x, float y)
{
  mLastMouseX = x;
  mLastMouseY = y;
  IControl* control = HitTest(x, y);
  if (control != nullptr)
  {
    // Any earlier capture is released before the new one, so begin and end calls stay paired.
    ReleaseCapture();
    Capture(control);
  }
  return control;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // A second-button click on a bound control goes to the host's menu, not to the control.
  if (IControl* control = HitTest(x, y); mod.R && control != nullptr && control->GetParam() != nullptr)
  {
    const float scale = GetTotalScale();
    // The menu position is given in pixels.
    mDelegate.PopupHostContextMenuForParam(control->GetParamIdx(), x * scale, y * scale);
    return;
  }
  if (IControl* control = PressOn(x, y))
    control->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  mLastMouseX = x;
  mLastMouseY = y;
  // The release goes to the control holding the mouse even when the pointer has left it, and hover
  // is checked again afterwards.
  if (IControl* control = mCapturedControl)
  {
    control->OnMouseUp(x, y, mod);
    ReleaseCapture();
  }
  OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseDrag(float x, float y, const IMouseMod& mod)
{
  // Deltas are measured from the last press, release or drag position; drags that did not move are
  // dropped.
  const float dX = x - mLastMouseX;
  const float dY = y - mLastMouseY;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mCapturedControl != nullptr && (dX != 0.f || dY != 0.f))
    mCapturedControl->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  // A double-click captures like a press, so the following release reaches the same control.
  if (IControl* control = PressOn(x, y))
    control->OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  // The wheel goes to the control under the pointer, with no capture.
  if (IControl* control = HitTest(x, y))
    control->OnMouseWheel(x, y, mod, d);
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  // Hover does not change while a control holds the mouse.
  if (mCapturedControl != nullptr)
    return;
  IControl* control = HitTest(x, y);
  // Without the mouse-over switch only the corner resizer hears about the pointer.
  if (!mEnableMouseOver && control != mCornerResizer.get())
    control = nullptr;
  if (control != mMouseOverControl)
  {
    // The old control hears OnMouseOut before the new one gets OnMouseOver.
    if (mMouseOverControl != nullptr)
      mMouseOverControl->OnMouseOut();
    mMouseOverControl = control;
  }
  if (control != nullptr)
    control->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut()
{
  // The hover is kept while a control holds the mouse.
  if (mMouseOverControl != nullptr && mCapturedControl == nullptr)
  {
    mMouseOverControl->OnMouseOut();
    mMouseOverControl = nullptr;
  }
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame)
{
  if (!bitmap.IsValid())
    return;
  // Out-of-range frames are clamped: 0 draws frame 1, and N + 3 draws frame N.
  frame = std::clamp(frame, 1, bitmap.N());
  const int fw = bitmap.FW();
  const int fh = bitmap.FH();
  // Frames sit side by side or stacked, selected by the bitmap's layout flag.
  const int sourceX = bitmap.GetFramesAreHorizontal() ? (frame - 1) * fw : 0;
  const int sourceY = bitmap.GetFramesAreHorizontal() ? 0 : (frame - 1) * fh;
  const double resolution = bitmap.GetScale();
  // Pixels over the bitmap's scale give units: a 100-pixel frame at scale 2 is 50 units.
  const double w = fw / resolution;
  const double h = fh / resolution;
  // The frame is centred in bounds at its own size, not stretched.
  const double x = bounds.MW() - w / 2.0;
  const double y = bounds.MH() - h / 2.0;

  cairo_surface_t* frameSurface =
    cairo_surface_create_for_rectangle(bitmap.GetAPIBitmap()->Surface(), sourceX, sourceY, fw, fh);
  cairo_save(mContext);
  cairo_rectangle(mContext, x, y, w, h);
  cairo_clip(mContext);
  cairo_translate(mContext, x, y);
  cairo_scale(mContext, 1.0 / resolution, 1.0 / resolution);
  cairo_set_source_surface(mContext, frameSurface, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(mContext);
  // PAD repeats the frame's edge pixels, so bilinear filtering at the edges does not fade to
  // transparent.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_paint(mContext);
  cairo_restore(mContext);
  cairo_surface_destroy(frameSurface);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float radius, float opacity)
{
  RoundRectPath(mContext, bounds, radius);
  SetSourceColor(mContext, color, opacity);
  cairo_fill(mContext);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float radius, float thickness, float opacity)
{
  // Insetting by half the thickness keeps the whole stroke inside bounds.
  const float inset = thickness / 2.f;
  RoundRectPath(mContext, IRECT(bounds.L + inset, bounds.T + inset, bounds.R - inset, bounds.B - inset), radius);
  SetSourceColor(mContext, color, opacity);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3)
{
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_line_to(mContext, x3, y3);
  cairo_close_path(mContext);
  SetSourceColor(mContext, color, 1.f);
  cairo_fill(mContext);
}

IRECT IGraphics::MeasureText(const IText& text, const char* str)
{
  // A null font name looks up the font stored under an empty ID; an unknown font or a null string
  // gives an empty rectangle.
  const auto font = mFonts.find(text.mFont != nullptr ? text.mFont : "");
  if (font == mFonts.end() || str == nullptr)
    return {};
  cairo_set_font_face(mContext, font->second);
  cairo_set_font_size(mContext, text.mSize);
  cairo_text_extents_t extents;
  cairo_text_extents(mContext, str, &extents);
  cairo_font_extents_t fontExtents;
  cairo_font_extents(mContext, &fontExtents);
  // The width is the string's advance; the height is the font's ascent plus descent, whatever the
  // characters.
  return {0.f, 0.f, static_cast<float>(extents.x_advance), static_cast<float>(fontExtents.ascent + fontExtents.descent)};
}

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, float opacity)
{
  const IRECT size = MeasureText(text, str);
  // An empty measurement means no font or no text, so nothing is drawn.
  if (size.Empty())
    return;
  cairo_font_extents_t fontExtents;
  cairo_font_extents(mContext, &fontExtents);
  double x = bounds.L;
  if (text.mAlign == EAlign::Center)
    x = bounds.MW() - size.W() / 2.0;
  else if (text.mAlign == EAlign::Far)
    x = bounds.R - size.W();
  double top = bounds.T;
  if (text.mVAlign == EVAlign::Middle)
    top = bounds.MH() - size.H() / 2.0;
  else if (text.mVAlign == EVAlign::Bottom)
    top = bounds.B - size.H();
  SetSourceColor(mContext, text.mFGColor, opacity);
  // The baseline sits one ascent below the aligned top.
  cairo_move_to(mContext, x, top + fontExtents.ascent);
  cairo_show_text(mContext, str);
  // Clears the current point left by the text so it does not carry into later paths.
  cairo_new_path(mContext);
}

const unsigned char* IGraphics::OffscreenData() const
{
  return cairo_image_surface_get_data(mOffscreen);
}

int IGraphics::OffscreenStride() const
{
  return cairo_image_surface_get_stride(mOffscreen);
}

unsigned int IGraphics::OffscreenPixel(int x, int y) const
{
  const auto* row = reinterpret_cast<const uint32_t*>(OffscreenData() + static_cast<ptrdiff_t>(y) * OffscreenStride());
  // Each pixel is one 32-bit word; the unused top byte of RGB24 is forced to fully opaque.
  return row[x] | 0xFF000000u;
}
