/*
 * Implements the X11 side of the editor window. PlatformOpenWindow opens a display connection of
 * its own, creates a child of the host's window with the parent's visual and colormap, and wraps
 * it in a cairo Xlib surface; PlatformCopyToWindow paints regions of the offscreen image into that
 * surface. The host's run loop calls ProcessPlatformEvents, which drains the connection and turns
 * exposures, presses, motion and crossings into the base class's mouse calls in editor units.
 * Requests to the server run under a ScopedXErrorTrap.
 */
#include "IGraphicsLinux.h"

#include <X11/cursorfont.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <cstdint>
#include <cstdlib>

namespace
{
// A second left press counts as a double click when it comes within this many milliseconds of the
// last recorded left press and within kDoubleClickDistance window pixels of it on each axis.
constexpr Time kDoubleClickMilliseconds = 400;
constexpr int kDoubleClickDistance = 4;

int IgnoreXError(Display*, XErrorEvent*)
{
  return 0;
}

// The host may destroy its window, and ours with it, before it removes the view: errors caused by
// our own requests on this connection are dropped while we talk to the server, instead of reaching
// Xlib's default handler, which ends the process.
class ScopedXErrorTrap
{
public:
  // The previous handler is saved here and restored on destruction, so traps can nest: an inner
  // trap puts the outer trap's handler back.
  ScopedXErrorTrap() : mPrevious(XSetErrorHandler(IgnoreXError)) {}
  ~ScopedXErrorTrap() { XSetErrorHandler(mPrevious); }
  ScopedXErrorTrap(const ScopedXErrorTrap&) = delete;
  ScopedXErrorTrap& operator=(const ScopedXErrorTrap&) = delete;

private:
  XErrorHandler mPrevious;
};
}  // namespace

IGraphicsLinux::~IGraphicsLinux()
{
  PlatformCloseWindow();
}

void* IGraphicsLinux::PlatformOpenWindow(void* parent)
{
  // No window is made without a parent or while a connection is already open.
  if (parent == nullptr || mDisplay != nullptr)
    return nullptr;
  mDisplay = XOpenDisplay(nullptr);
  if (mDisplay == nullptr)
    return nullptr;
  ScopedXErrorTrap trap;
  // The host passes its X window ID packed into the pointer value.
  const Window parentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));

  // Round trips come first: the host may read _XEMBED_INFO as soon as it sees the window created,
  // so the property goes out in the same batch as the creation.
  const Atom xembedInfo = XInternAtom(mDisplay, "_XEMBED_INFO", False);
  XWindowAttributes parentAttributes{};
  // A parent that cannot be queried fails the open; the connection is closed and mDisplay reset,
  // so a later open starts over.
  if (XGetWindowAttributes(mDisplay, parentWindow, &parentAttributes) == 0)
  {
    XCloseDisplay(mDisplay);
    mDisplay = nullptr;
    return nullptr;
  }

  XSetWindowAttributes attributes{};
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  // With no background pixmap the server does not clear exposed areas before the Expose handler
  // copies the offscreen image into them.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  // Depth, visual and colormap all come from the parent so that they agree with one another; the
  // cairo surface below uses the same visual.
  attributes.colormap = parentAttributes.colormap;
  mWindow = XCreateWindow(mDisplay, parentWindow, 0, 0, static_cast<unsigned>(WindowWidth()),
                          static_cast<unsigned>(WindowHeight()), 0, parentAttributes.depth, InputOutput,
                          parentAttributes.visual, CWEventMask | CWBackPixmap | CWBorderPixel | CWColormap,
                          &attributes);
  const long info[2] = {0, 0};  // XEmbed version 0, flags 0
  XChangeProperty(mDisplay, mWindow, xembedInfo, xembedInfo, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  XMapWindow(mDisplay, mWindow);
  XFlush(mDisplay);

  // The surface is in window pixels, the same size as the offscreen image, so copies are one to
  // one at offset 0, 0.
  mWindowSurface = cairo_xlib_surface_create(mDisplay, mWindow, parentAttributes.visual, WindowWidth(), WindowHeight());
  return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow));
}

void IGraphicsLinux::PlatformCloseWindow()
{
  if (mDisplay == nullptr)
    return;
  // The surface goes before the window and the cursors before the connection; XSync makes the
  // server handle the destroy while errors are still trapped, so an error about a window the host
  // already destroyed is dropped.
  ScopedXErrorTrap trap;
  if (mWindowSurface != nullptr)
    cairo_surface_destroy(mWindowSurface);
  mWindowSurface = nullptr;
  if (mBlankCursor != 0)
    XFreeCursor(mDisplay, mBlankCursor);
  if (mResizeCursor != 0)
    XFreeCursor(mDisplay, mResizeCursor);
  mBlankCursor = 0;
  mResizeCursor = 0;
  XDestroyWindow(mDisplay, mWindow);
  XSync(mDisplay, False);
  XCloseDisplay(mDisplay);
  mDisplay = nullptr;
  mWindow = 0;
}

void IGraphicsLinux::PlatformResize()
{
  if (mDisplay == nullptr)
    return;
  ScopedXErrorTrap trap;
  // Cairo cannot learn an Xlib window's new size by itself, so it is set here; then the whole
  // window is repainted from the offscreen image.
  XResizeWindow(mDisplay, mWindow, static_cast<unsigned>(WindowWidth()), static_cast<unsigned>(WindowHeight()));
  cairo_xlib_surface_set_size(mWindowSurface, WindowWidth(), WindowHeight());
  PlatformCopyToWindow(IRECT(0.f, 0.f, static_cast<float>(WindowWidth()), static_cast<float>(WindowHeight())));
}

void IGraphicsLinux::PlatformCopyToWindow(const IRECT& pixels)
{
  // Nothing is copied before the window opens or after the host destroyed it.
  if (mWindowSurface == nullptr || pixels.Empty())
    return;
  ScopedXErrorTrap trap;
  cairo_t* cr = cairo_create(mWindowSurface);
  // The rectangle is in window pixels; clipping to it with the SOURCE operator replaces those
  // pixels outright instead of blending the image's alpha over what the window showed.
  cairo_rectangle(cr, pixels.L, pixels.T, pixels.W(), pixels.H());
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, OffscreenSurface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(mWindowSurface);
  XFlush(mDisplay);
}

int IGraphicsLinux::GetPlatformEventFD() const
{
  // -1 while no window is open.
  return mDisplay != nullptr ? ConnectionNumber(mDisplay) : -1;
}

void IGraphicsLinux::ProcessPlatformEvents()
{
  if (mDisplay == nullptr)
    return;
  ScopedXErrorTrap trap;
  while (mDisplay != nullptr && XPending(mDisplay) > 0)
  {
    XEvent event;
    XNextEvent(mDisplay, &event);
    HandleEvent(event);
  }
}

IMouseMod IGraphicsLinux::ModifiersOf(unsigned int state, unsigned int button) const
{
  IMouseMod mod;
  // button is set for presses and releases and is 0 for motion and crossings, whose held buttons
  // come from state. Example: a Button3 press with Shift gives R and S; motion with Button1Mask
  // held gives L.
  mod.L = button == Button1 || (button == 0 && (state & Button1Mask) != 0);
  mod.R = button == Button3 || (button == 0 && (state & Button3Mask) != 0);
  mod.S = (state & ShiftMask) != 0;
  mod.C = (state & ControlMask) != 0;
  mod.A = (state & Mod1Mask) != 0;
  return mod;
}

void IGraphicsLinux::HandleEvent(XEvent& event)
{
  // The total scale turns window pixels into editor units: at draw scale 1.5 and screen scale 2, a
  // press at pixel 300 lands at unit 100.
  if (event.xany.window != mWindow)
    return;
  const float scale = GetTotalScale();
  switch (event.type)
  {
  case Expose:
  {
    const XExposeEvent& e = event.xexpose;
    // Exposures come as a series; their rectangles are gathered into one bounding box, copied once
    // when the last one (count 0) arrives, then reset.
    mExposed = mExposed.Union(IRECT(static_cast<float>(e.x), static_cast<float>(e.y),
                                    static_cast<float>(e.x + e.width), static_cast<float>(e.y + e.height)));
    if (e.count == 0)
    {
      PlatformCopyToWindow(mExposed);
      mExposed = IRECT{};
    }
    break;
  }
  case ButtonPress:
  {
    const XButtonEvent& e = event.xbutton;
    const float x = static_cast<float>(e.x) / scale;
    const float y = static_cast<float>(e.y) / scale;
    const IMouseMod mod = ModifiersOf(e.state, e.button);
    // Buttons 4 and 5 are wheel steps, +1 up and -1 down; their releases are dropped below.
    if (e.button == Button4 || e.button == Button5)
    {
      OnMouseWheel(x, y, mod, e.button == Button4 ? 1.f : -1.f);
    }
    else if (e.button == Button1 && mLastPressTime != 0 && e.time - mLastPressTime < kDoubleClickMilliseconds &&
             std::abs(e.x - mLastPressX) <= kDoubleClickDistance && std::abs(e.y - mLastPressY) <= kDoubleClickDistance)
    {
      // Clearing the time makes a third press an ordinary mouse down. Example: presses at 1000 and
      // 1300, 2 pixels apart, give a double click; a press at 1500 then gives a mouse down.
      mLastPressTime = 0;
      OnMouseDblClick(x, y, mod);
    }
    else if (e.button == Button1 || e.button == Button3)
    {
      // Only left presses are remembered; a right press neither starts nor breaks a double click.
      if (e.button == Button1)
      {
        mLastPressTime = e.time;
        mLastPressX = e.x;
        mLastPressY = e.y;
      }
      OnMouseDown(x, y, mod);
    }
    break;
  }
  case ButtonRelease:
  {
    const XButtonEvent& e = event.xbutton;
    if (e.button == Button1 || e.button == Button3)
      OnMouseUp(static_cast<float>(e.x) / scale, static_cast<float>(e.y) / scale, ModifiersOf(e.state, e.button));
    break;
  }
  case MotionNotify:
  {
    // Only the latest position of a burst of movements matters.
    while (XCheckTypedWindowEvent(mDisplay, mWindow, MotionNotify, &event))
    {
    }
    // Each XCheckTypedWindowEvent overwrites event, so after the loop it holds the newest queued
    // motion.
    const XMotionEvent& e = event.xmotion;
    const float x = static_cast<float>(e.x) / scale;
    const float y = static_cast<float>(e.y) / scale;
    const IMouseMod mod = ModifiersOf(e.state, 0);
    // A held left or right button makes the movement a drag, otherwise a hover.
    if ((e.state & (Button1Mask | Button3Mask)) != 0)
      OnMouseDrag(x, y, mod);
    else
      OnMouseOver(x, y, mod);
    break;
  }
  case EnterNotify:
    OnMouseOver(static_cast<float>(event.xcrossing.x) / scale, static_cast<float>(event.xcrossing.y) / scale,
                ModifiersOf(event.xcrossing.state, 0));
    break;
  case LeaveNotify:
    // Leaves caused by a grab starting or ending do not end the hover.
    if (event.xcrossing.mode == NotifyNormal)
      OnMouseOut();
    break;
  case DestroyNotify:
    // The host destroyed its window and ours with it: nothing is drawn into it any more.
    if (mWindowSurface != nullptr)
      cairo_surface_destroy(mWindowSurface);
    mWindowSurface = nullptr;
    break;
  default:
    break;
  }
}

void IGraphicsLinux::HideMouseCursor(bool hide)
{
  // The base class keeps the state; ApplyCursor shows it on the window.
  IGraphics::HideMouseCursor(hide);
  ApplyCursor();
}

void IGraphicsLinux::SetMouseCursor(ECursor cursor)
{
  IGraphics::SetMouseCursor(cursor);
  ApplyCursor();
}

void IGraphicsLinux::ApplyCursor()
{
  // Without a connection the stored state changes but nothing reaches the server.
  if (mDisplay == nullptr)
    return;
  ScopedXErrorTrap trap;
  if (CursorIsHidden())
  {
    // A blank 1x1 cursor is made once from a one-pixel bitmap used as both source and mask, and
    // kept until the window closes; the pixmap can go once the cursor exists.
    if (mBlankCursor == 0)
    {
      const char empty = 0;
      const Pixmap pixmap = XCreateBitmapFromData(mDisplay, mWindow, &empty, 1, 1);
      XColor black{};
      mBlankCursor = XCreatePixmapCursor(mDisplay, pixmap, pixmap, &black, &black, 0, 0);
      XFreePixmap(mDisplay, pixmap);
    }
    XDefineCursor(mDisplay, mWindow, mBlankCursor);
  }
  else if (GetMouseCursor() == ECursor::SizeNWSE)
  {
    if (mResizeCursor == 0)
      mResizeCursor = XCreateFontCursor(mDisplay, XC_bottom_right_corner);
    XDefineCursor(mDisplay, mWindow, mResizeCursor);
  }
  else
  {
    // Any other cursor falls back to the parent window's, which is what an undefined cursor gives
    // a child window.
    XUndefineCursor(mDisplay, mWindow);
  }
  XFlush(mDisplay);
}
