#pragma once

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <atomic>

class IGraphics;
class IPlugVST3;

// The editor view of an IPlugVST3 plug-in on Linux: attached with platform type "X11EmbedWindowID"
// only, it opens the plug-in's editor as a child of the host's window and closes it when removed.
// Its size is the editor's size in pixels (layout size x draw scale x content scale); the host may
// not resize it, the editor's corner handle asks the host through IPlugFrame::resizeView.
// The display timer (60 per second), the idle timer (20 ms) and the X connection's descriptor run
// through the host's Steinberg::Linux::IRunLoop, queried from the frame; no thread of our own.
// The view holds a reference to its plug-in.
class IPlugVST3View final : public Steinberg::IPlugView, public Steinberg::IPlugViewContentScaleSupport
{
public:
  static constexpr Steinberg::Linux::TimerInterval kDisplayTimerMilliseconds = 16;
  static constexpr Steinberg::Linux::TimerInterval kIdleTimerMilliseconds = 20;

  explicit IPlugVST3View(IPlugVST3& owner);
  ~IPlugVST3View();
  IPlugVST3View(const IPlugVST3View&) = delete;
  IPlugVST3View& operator=(const IPlugVST3View&) = delete;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API removed() override;
  Steinberg::tresult PLUGIN_API onWheel(float distance) override;
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                        Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
  Steinberg::tresult PLUGIN_API canResize() override;
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

  Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

  bool IsAttached() const { return mAttached; }
  // The editor's new window size, for the host's frame.
  void ResizeFromUI(int width, int height);
  // The host's context menu for a parameter at x, y pixels of the view, when the host offers one.
  void PopupHostContextMenu(int paramIdx, float x, float y);

private:
  // Run-loop callbacks; they live and die with the view, so their reference counts do nothing.
  class Timer final : public Steinberg::Linux::ITimerHandler
  {
  public:
    Timer(IPlugVST3View& view, void (IPlugVST3View::*tick)()) : mView(view), mTick(tick) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    void PLUGIN_API onTimer() override { (mView.*mTick)(); }

  private:
    IPlugVST3View& mView;
    void (IPlugVST3View::*mTick)();
  };

  class EventHandler final : public Steinberg::Linux::IEventHandler
  {
  public:
    explicit EventHandler(IPlugVST3View& view) : mView(view) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor) override { mView.OnEvents(); }

  private:
    IPlugVST3View& mView;
  };

  // The plug-in's context, made when missing, at the host's content scale.
  IGraphics* Graphics();
  void OnDisplayTimer() noexcept;
  void OnIdleTimer() noexcept;
  void OnEvents() noexcept;
  // Leaves the run loop and closes the editor: what removed does, and what attached or removed
  // do after a failure.
  void Detach();
  // Detach, after attached or removed threw.
  void CloseAfterFailure() noexcept;
  void RegisterWithRunLoop();
  void UnregisterFromRunLoop();

  std::atomic<Steinberg::uint32> mRefCount{1};
  IPlugVST3& mOwner;
  Steinberg::IPlugFrame* mFrame = nullptr;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  Timer mDisplayTimer{*this, &IPlugVST3View::OnDisplayTimer};
  Timer mIdleTimer{*this, &IPlugVST3View::OnIdleTimer};
  EventHandler mEventHandler{*this};
  bool mEventHandlerRegistered = false;
  bool mAttached = false;
  float mContentScale = 1.f;
};
