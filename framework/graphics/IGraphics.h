#pragma once

#include "IBitmap.h"
#include "IControl.h"
#include "IGraphicsStructs.h"
#include "ResourceLocator.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IBubbleControl;
class ICornerResizerControl;
class IGEditorDelegate;

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

// The editor's graphics context: a layout of width x height units drawn at the draw scale times
// the screen scale into an offscreen image, which a platform window (a subclass) shows. It owns
// the controls, the bubble controls and the corner resizer, the image cache and the fonts.
// Everything here runs on the UI thread.
//
// The draw-scale range is fixed at creation to half and twice the initial scale; Resize clamps the
// size into the delegate's editor size limits and the scale into that range.
class IGraphics
{
public:
  IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IGEditorDelegate& GetDelegate() const { return mDelegate; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  // The window's size in pixels: the layout size times draw scale times screen scale, truncated.
  int WindowWidth() const;
  int WindowHeight() const;
  // Pixels per unit of the offscreen image.
  float GetTotalScale() const { return mDrawScale * mScreenScale; }

  void Resize(int w, int h, float scale, bool needsPlatformResize = true);
  // A new screen scale reloads every control's bitmap for it and resizes the window.
  void SetScreenScale(float scale);

  // Opens the platform window in parent (none: offscreen only), lays the editor out through the
  // delegate, hands the controls their values and draws everything once. Returns the platform
  // window, or nullptr when a parent was given and no window could be made. Once open, it returns
  // the same window again and lays out nothing.
  void* OpenWindow(void* parent);
  void CloseWindow();

  // Resources: where images and fonts are searched, first to last.
  void SetResourcePath(std::string folder) { mResources.SetResourcePath(std::move(folder)); }
  void SetSharedResourcesSubPath(std::string subPath) { mResources.SetSharedResourcesSubPath(std::move(subPath)); }
  // Target scale 0 means the screen scale rounded up. Looks in the image cache under the target
  // scale, then searches the scales of ResourceLocator::SearchOrder; the file found is cached under
  // its own scale, which becomes the image's resolution. Empty bitmap when nothing is found.
  IBitmap LoadBitmap(const char* name, int nStates = 1, bool framesAreHorizontal = false, int targetScale = 0);
  // Registers the face of a TrueType file under fontID; false when the file is missing or unreadable.
  bool LoadFont(const char* fontID, const char* fileName);
  bool HasFont(const char* fontID) const;

  // Attachments; the context owns what it is given. Nothing looks controls up by tag or group, and
  // the corner resizer offers only the scale mode without a new layout: those arguments are not kept.
  IControl* AttachControl(IControl* control, int tag = kNoTag, const char* group = "");
  void AttachBackground(const char* fileName);
  void AttachBubbleControl(const IText& text = DEFAULT_TEXT);
  void AttachBubbleControl(IBubbleControl* bubble);
  void AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                           const IColor& mouseOverColor, const IColor& dragColor, float size);
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int index) const { return mControls[static_cast<size_t>(index)].get(); }
  int NBubbleControls() const { return static_cast<int>(mBubbleControls.size()); }
  IBubbleControl* GetBubbleControl(int index) const { return mBubbleControls[static_cast<size_t>(index)].get(); }
  ICornerResizerControl* GetCornerResizer() const { return mCornerResizer.get(); }

  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  bool MouseOverEnabled() const { return mEnableMouseOver; }
  void EnableMultiTouch(bool enable) { mEnableMultiTouch = enable; }
  bool MultiTouchEnabled() const { return mEnableMultiTouch; }
  virtual bool PlatformSupportsMultiTouch() const { return false; }

  // Shows text in the first attached bubble control, anchored at x, y (units) beside the caller.
  void ShowBubbleControl(IControl* caller, float x, float y, const char* str, EDirection dir,
                         IRECT minimumContentBounds);

  // Values from the plug-in for every control bound to paramIdx.
  void SetControlValueFromDelegate(int paramIdx, double normalizedValue);
  // Hands every bound control its parameter's value when forced, otherwise only the parameters
  // whose value changed since the last call: how host automation, state restores and values
  // set through the host's controller reach the controls on the UI thread.
  void UpdateControlsFromParameters(bool force);

  // One display frame at the given time: pending editor state from the delegate, parameter values,
  // animations, then the dirty controls are redrawn and copied to the window.
  void OnDisplayTimer(double timeSeconds);
  // Redraws the dirty areas offscreen; returns the redrawn area in pixels (empty when nothing was dirty).
  IRECT Draw();
  void SetAllControlsDirty();
  void SetAreaDirty(const IRECT& bounds);
  bool IsDirty() const;

  // Mouse input from the platform, in units.
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  void OnMouseOver(float x, float y, const IMouseMod& mod);
  void OnMouseOut();
  bool ControlIsCaptured(const IControl* control) const { return control != nullptr && control == mCapturedControl; }
  IControl* GetMouseOverControl() const { return mMouseOverControl; }

  // The pointer, for controls.
  virtual void HideMouseCursor(bool hide) { mCursorHidden = hide; }
  virtual void SetMouseCursor(ECursor cursor) { mCursor = cursor; }
  bool CursorIsHidden() const { return mCursorHidden; }
  ECursor GetMouseCursor() const { return mCursor; }

  // Drawing, for controls, in units.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float radius, float opacity = 1.f);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float radius, float thickness, float opacity = 1.f);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3);
  void DrawText(const IText& text, const char* str, const IRECT& bounds, float opacity = 1.f);
  // The size of str in the style: advance width by the font's line height; 0 x 0 without the font.
  IRECT MeasureText(const IText& text, const char* str);

  // The offscreen image: ARGB32 rows, for the window copy and tests.
  const unsigned char* OffscreenData() const;
  int OffscreenStride() const;
  // One pixel of the offscreen image as 0xAARRGGBB.
  unsigned int OffscreenPixel(int x, int y) const;

  // The platform's event connection, for the host's run loop (-1: none), and the handling of
  // whatever events it has queued, without waiting.
  virtual int GetPlatformEventFD() const { return -1; }
  virtual void ProcessPlatformEvents() {}

protected:
  cairo_surface_t* OffscreenSurface() const { return mOffscreen; }

  // Platform window hooks: the base draws offscreen only.
  virtual void* PlatformOpenWindow(void*) { return nullptr; }
  virtual void PlatformCloseWindow() {}
  virtual void PlatformResize() {}
  virtual void PlatformCopyToWindow(const IRECT&) {}

private:
  void CreateOffscreen();
  void DestroyOffscreen();
  // Resizes the platform window to the new offscreen image, drawn first so that the window never
  // shows the new image before the controls are in it.
  void ResizeWindowToOffscreen();
  IControl* HitTest(float x, float y) const;
  // The control under a press, which then holds the mouse (a gesture for a bound one), or nullptr.
  IControl* PressOn(float x, float y);
  void Capture(IControl* control);
  void ReleaseCapture();
  // Visits the controls, the bubble controls and the corner resizer, in drawing order.
  template <class Visit>
  void ForEachLayer(Visit&& visit) const;

  IGEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mDrawScale;
  float mScreenScale = 1.f;
  float mMinScale;
  float mMaxScale;

  ResourceLocator mResources;
  std::map<std::pair<std::string, int>, std::shared_ptr<APIBitmap>> mImageCache;
  std::map<std::string, cairo_font_face_t*> mFonts;

  std::vector<std::unique_ptr<IControl>> mControls;
  std::vector<std::unique_ptr<IBubbleControl>> mBubbleControls;
  std::unique_ptr<ICornerResizerControl> mCornerResizer;
  bool mEnableMouseOver = false;
  bool mEnableMultiTouch = false;

  IControl* mCapturedControl = nullptr;
  IControl* mMouseOverControl = nullptr;
  float mLastMouseX = 0.f;
  float mLastMouseY = 0.f;
  bool mCursorHidden = false;
  ECursor mCursor = ECursor::Arrow;

  std::vector<double> mLastParamValues;
  std::vector<IRECT> mDirtyAreas;
  std::vector<IRECT> mDrawAreas;

  cairo_surface_t* mOffscreen = nullptr;
  cairo_t* mContext = nullptr;
  bool mWindowOpen = false;
  void* mPlatformWindow = nullptr;
};
