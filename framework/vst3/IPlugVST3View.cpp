/*
 * Implements the editor view for IPlugVST3 on Linux, embedding the owner's IGraphics window in the
 * host's X11 parent. The view holds a reference to its owner for its whole life. attached opens
 * the window, marks the owner's attached view, and registers a display timer, an idle timer and,
 * when the graphics expose one, a platform event descriptor with the host frame's run loop.
 * removed or the destructor undoes these steps in reverse order. The run-loop callbacks drive
 * drawing, platform events and the plug-in's idle work, while the owner calls back into
 * ResizeFromUI and PopupHostContextMenu.
 */
#include "IPlugVST3View.h"

#include "EntryGuard.h"
#include "IGraphics.h"
#include "IPlugVST3.h"

#include "pluginterfaces/vst/ivstcontextmenu.h"

#include <chrono>
#include <cmath>
#include <cstring>

using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using Steinberg::FUnknownPrivate::iidEqual;

namespace
{
// Serves the queries of the Timer and EventHandler objects embedded in the view. FUnknown or the
// handler's own interface yields the handler itself, and anything else yields null.
template <class Interface>
tresult QueryHandler(Interface* handler, const Steinberg::TUID iid, void** obj)
{
  if (obj == nullptr)
    return kInvalidArgument;
  if (iidEqual(iid, Steinberg::FUnknown::iid) || iidEqual(iid, Interface::iid))
  {
    *obj = handler;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

double SecondsNow()
{
  // Gives seconds on the steady clock, which does not jump with wall-clock changes. OnDisplayTimer
  // takes this as the frame time.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

tresult PLUGIN_API IPlugVST3View::Timer::queryInterface(const Steinberg::TUID iid, void** obj)
{
  return QueryHandler<Steinberg::Linux::ITimerHandler>(this, iid, obj);
}

tresult PLUGIN_API IPlugVST3View::EventHandler::queryInterface(const Steinberg::TUID iid, void** obj)
{
  return QueryHandler<Steinberg::Linux::IEventHandler>(this, iid, obj);
}

IPlugVST3View::IPlugVST3View(IPlugVST3& owner) : mOwner(owner)
{
  // The view calls its owner until it is destroyed. The matching release is the destructor's last
  // step.
  mOwner.addRef();
}

IPlugVST3View::~IPlugVST3View()
{
  // An attached view detaches itself first, which closes the window and leaves the run loop.
  if (mAttached)
    removed();
  // A context made for getSize but never shown belongs to no window.
  else if (mOwner.GetAttachedView() == nullptr)
    mOwner.CloseWindow();
  mOwner.release();
}

tresult PLUGIN_API IPlugVST3View::queryInterface(const Steinberg::TUID iid, void** obj)
{
  if (obj == nullptr)
    return kInvalidArgument;
  void* found = nullptr;
  // FUnknown resolves through IPlugView, and each successful lookup adds a reference.
  if (iidEqual(iid, Steinberg::FUnknown::iid) || iidEqual(iid, Steinberg::IPlugView::iid))
    found = static_cast<Steinberg::IPlugView*>(this);
  else if (iidEqual(iid, Steinberg::IPlugViewContentScaleSupport::iid))
    found = static_cast<Steinberg::IPlugViewContentScaleSupport*>(this);
  *obj = found;
  if (found == nullptr)
    return kNoInterface;
  addRef();
  return kResultOk;
}

Steinberg::uint32 PLUGIN_API IPlugVST3View::addRef()
{
  return ++mRefCount;
}

Steinberg::uint32 PLUGIN_API IPlugVST3View::release()
{
  const Steinberg::uint32 remaining = --mRefCount;
  if (remaining == 0)
    delete this;
  return remaining;
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(Steinberg::FIDString type)
{
  // Only an X11 window ID to embed into is accepted.
  return type != nullptr && std::strcmp(type, Steinberg::kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                                             : kResultFalse;
}

IGraphics* IPlugVST3View::Graphics()
{
  // PrepareGraphics can create the graphics context before any window exists, as getSize needs.
  // The stored content scale is applied on every call, so sizes follow the host's factor.
  IGraphics* graphics = mOwner.PrepareGraphics();
  if (graphics != nullptr)
    graphics->SetScreenScale(mContentScale);
  return graphics;
}

// A failure to open (out of memory, no display) leaves no half-open editor behind.
tresult PLUGIN_API IPlugVST3View::attached(void* parent, Steinberg::FIDString type)
{
  // There is only one editor per plug-in: a second attach, to this view or to any other, is
  // refused before anything opens.
  if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue || mAttached ||
      mOwner.GetAttachedView() != nullptr)
    return kResultFalse;
  return vst3guard::Result(
    [&] {
      if (Graphics() == nullptr || mOwner.OpenWindow(parent) == nullptr)
      {
        // Closing after a failed open removes any context that Graphics made.
        mOwner.CloseWindow();
        return kResultFalse;
      }
      mAttached = true;
      // The owner learns about its view before the run loop starts calling into it.
      mOwner.SetAttachedView(this);
      RegisterWithRunLoop();
      return kResultOk;
    },
    [&]() noexcept { CloseAfterFailure(); });
}

tresult PLUGIN_API IPlugVST3View::removed()
{
  // Removing a view that is not attached gives kResultFalse and does nothing.
  if (!mAttached)
    return kResultFalse;
  return vst3guard::Result(
    [&] {
      Detach();
      return kResultOk;
    },
    [&]() noexcept { CloseAfterFailure(); });
}

void IPlugVST3View::Detach()
{
  // The timers and the event handler go first, so no callback reaches a window that is being
  // closed.
  UnregisterFromRunLoop();
  mAttached = false;
  mOwner.SetAttachedView(nullptr);
  mOwner.CloseWindow();
}

void IPlugVST3View::CloseAfterFailure() noexcept
{
  // Swallowing a second failure keeps this function noexcept.
  try
  {
    Detach();
  }
  catch (...)
  {
  }
}

void IPlugVST3View::RegisterWithRunLoop()
{
  // Needs a frame, and does nothing once registered, so the calls from attached and setFrame do
  // not register twice.
  if (mFrame == nullptr || mRunLoop != nullptr)
    return;
  void* runLoop = nullptr;
  // A successful query holds a run-loop reference, which UnregisterFromRunLoop releases.
  if (mFrame->queryInterface(Steinberg::Linux::IRunLoop::iid, &runLoop) != kResultOk || runLoop == nullptr)
    return;
  mRunLoop = static_cast<Steinberg::Linux::IRunLoop*>(runLoop);
  const IGraphics* graphics = mOwner.GetUI();
  const int fd = graphics != nullptr ? graphics->GetPlatformEventFD() : -1;
  // Without a platform event descriptor, events are handled only on display ticks.
  if (fd >= 0)
    mEventHandlerRegistered = mRunLoop->registerEventHandler(&mEventHandler, fd) == kResultOk;
  mRunLoop->registerTimer(&mDisplayTimer, kDisplayTimerMilliseconds);
  mRunLoop->registerTimer(&mIdleTimer, kIdleTimerMilliseconds);
}

void IPlugVST3View::UnregisterFromRunLoop()
{
  if (mRunLoop == nullptr)
    return;
  // The flag records whether registration succeeded, so only a registered handler is unregistered.
  if (mEventHandlerRegistered)
    mRunLoop->unregisterEventHandler(&mEventHandler);
  mEventHandlerRegistered = false;
  mRunLoop->unregisterTimer(&mDisplayTimer);
  mRunLoop->unregisterTimer(&mIdleTimer);
  mRunLoop->release();
  mRunLoop = nullptr;
}

// The run loop's callbacks return nothing: an exception there is dropped, and the next tick tries again.
void IPlugVST3View::OnDisplayTimer() noexcept
{
  vst3guard::Result([&] {
    if (IGraphics* graphics = mOwner.GetUI())
    {
      // Pending platform events are handled before the frame is drawn.
      graphics->ProcessPlatformEvents();
      graphics->OnDisplayTimer(SecondsNow());
    }
    return kResultOk;
  });
}

void IPlugVST3View::OnIdleTimer() noexcept
{
  vst3guard::Result([&] {
    // The idle tick runs the plug-in's OnIdle, separately from drawing.
    mOwner.OnIdle();
    return kResultOk;
  });
}

void IPlugVST3View::OnEvents() noexcept
{
  vst3guard::Result([&] {
    if (IGraphics* graphics = mOwner.GetUI())
      graphics->ProcessPlatformEvents();
    return kResultOk;
  });
}

// Keys and the wheel reach the editor through its own window.
tresult PLUGIN_API IPlugVST3View::onWheel(float)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16)
{
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::getSize(Steinberg::ViewRect* size)
{
  if (size == nullptr)
    return kInvalidArgument;
  return vst3guard::Result([&] {
    // This can build the graphics before any attach. The destructor closes such a context when no
    // view is attached.
    const IGraphics* graphics = Graphics();
    if (graphics == nullptr)
      return kResultFalse;
    *size = Steinberg::ViewRect(0, 0, graphics->WindowWidth(), graphics->WindowHeight());
    return kResultOk;
  });
}

// The editor keeps its own size; the host's frame follows it.
tresult PLUGIN_API IPlugVST3View::onSize(Steinberg::ViewRect* newSize)
{
  // Any non-null rect is accepted, and nothing is resized.
  return newSize != nullptr ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3View::onFocus(Steinberg::TBool)
{
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::setFrame(Steinberg::IPlugFrame* frame)
{
  return vst3guard::Result([&] {
    // A new frame drops the old frame's run loop. While attached, the view registers with the new
    // one; otherwise attached does it later.
    if (frame != mFrame)
      UnregisterFromRunLoop();
    mFrame = frame;
    if (mAttached)
      RegisterWithRunLoop();
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3View::canResize()
{
  // The editor fixes its own size, so the host is told that it cannot resize the view.
  return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::checkSizeConstraint(Steinberg::ViewRect* rect)
{
  if (rect == nullptr)
    return kInvalidArgument;
  // The host's rect is overwritten with the editor's own size, so every proposal is answered with
  // that size.
  return getSize(rect);
}

tresult PLUGIN_API IPlugVST3View::setContentScaleFactor(ScaleFactor factor)
{
  // The negated comparison rejects zero, negative values and NaN, and isfinite rejects infinity.
  if (!(factor > 0.f) || !std::isfinite(factor))
    return kResultFalse;
  return vst3guard::Result([&] {
    // The factor is stored first, so a context that Graphics creates later takes it. An open
    // editor applies it now and asks the frame for its window size.
    mContentScale = factor;
    if (IGraphics* graphics = mOwner.GetUI())
    {
      graphics->SetScreenScale(factor);
      ResizeFromUI(graphics->WindowWidth(), graphics->WindowHeight());
    }
    return kResultOk;
  });
}

void IPlugVST3View::ResizeFromUI(int width, int height)
{
  // Only an attached view with a frame asks the host, and the result of resizeView is not used.
  if (mFrame == nullptr || !mAttached)
    return;
  Steinberg::ViewRect rect(0, 0, width, height);
  mFrame->resizeView(this, &rect);
}

void IPlugVST3View::PopupHostContextMenu(int paramIdx, float x, float y)
{
  Steinberg::Vst::IComponentHandler* handler = mOwner.GetComponentHandler();
  if (handler == nullptr)
    return;
  void* found = nullptr;
  // Context menus need IComponentHandler3. The reference that this query takes is released at the
  // end.
  if (handler->queryInterface(Steinberg::Vst::IComponentHandler3::iid, &found) != kResultOk || found == nullptr)
    return;
  auto* handler3 = static_cast<Steinberg::Vst::IComponentHandler3*>(found);
  const auto paramID = static_cast<Steinberg::Vst::ParamID>(paramIdx);
  // The parameter ID lets the host add its entries for that parameter. The coordinates are
  // truncated to whole UCoord values.
  if (Steinberg::Vst::IContextMenu* menu = handler3->createContextMenu(this, &paramID))
  {
    menu->popup(static_cast<Steinberg::UCoord>(x), static_cast<Steinberg::UCoord>(y));
    // The menu reference is released right after popup.
    menu->release();
  }
  handler3->release();
}
