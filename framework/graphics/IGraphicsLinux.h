#pragma once

#include "IGraphics.h"

#include <X11/Xlib.h>

// The Linux graphics context: an X11 child window of the host's window, on an X connection of its
// own. The offscreen image is copied into it with cairo. The window carries _XEMBED_INFO
// (version 0, flags 0) from the request that creates it, and maps itself: it relies on no XEmbed
// message. The host's run loop watches the connection's descriptor and calls ProcessPlatformEvents;
// events it does not know (such as shared-memory completions) are ignored.
class IGraphicsLinux : public IGraphics
{
public:
  using IGraphics::IGraphics;
  ~IGraphicsLinux() override;

  int GetPlatformEventFD() const override;
  void ProcessPlatformEvents() override;
  void HideMouseCursor(bool hide) override;
  void SetMouseCursor(ECursor cursor) override;

  Window GetWindow() const { return mWindow; }

protected:
  void* PlatformOpenWindow(void* parent) override;
  void PlatformCloseWindow() override;
  void PlatformResize() override;
  void PlatformCopyToWindow(const IRECT& pixels) override;

private:
  void HandleEvent(XEvent& event);
  IMouseMod ModifiersOf(unsigned int state, unsigned int button) const;
  void ApplyCursor();

  Display* mDisplay = nullptr;
  Window mWindow = 0;
  cairo_surface_t* mWindowSurface = nullptr;
  Cursor mBlankCursor = 0;
  Cursor mResizeCursor = 0;
  IRECT mExposed;
  Time mLastPressTime = 0;
  int mLastPressX = 0;
  int mLastPressY = 0;
};
