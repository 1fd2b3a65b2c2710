// The VST3 editor view of Zentrel in-process. The tests that attach a window need an X server;
// ctest runs this program under xvfb-run.

#include <gtest/gtest.h>

#include "IBubbleControl.h"
#include "ICornerResizerControl.h"
#include "IGraphics.h"
#include "IPlugVST3View.h"
#include "StandInResources.h"
#include "Vst3TestHost.h"
#include "Zentrel.h"

#include "pluginterfaces/vst/ivstcontextmenu.h"

// After gtest: Xlib defines None, which gtest uses as a name.
#include <X11/Xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
namespace Vst = Steinberg::Vst;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using vst3test::RecordingHandler;

// The host's frame with its run loop: records what the view registers and asks for.
class RecordingFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
  // Answers only the run loop interface, so the view finds the host's loop by querying the frame;
  // any other interface, IPlugFrame's own included, is refused.
  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Linux::IRunLoop::iid))
    {
      *obj = static_cast<Steinberg::Linux::IRunLoop*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  // The frame lives on the test's stack, so reference counting does nothing.
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  // Records the size the view asks for without applying it; a test reads the request back from
  // resizes.
  tresult PLUGIN_API resizeView(Steinberg::IPlugView*, Steinberg::ViewRect* rect) override
  {
    resizes.push_back(*rect);
    return kResultOk;
  }
  tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override
  {
    eventHandlers.push_back({handler, fd});
    return kResultOk;
  }
  // Removes every entry registered for that handler, whatever descriptor it came with.
  tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
  {
    Erase(eventHandlers, [handler](const auto& entry) { return entry.first == handler; });
    return kResultOk;
  }
  tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval ms) override
  {
    timers.push_back({handler, ms});
    return kResultOk;
  }
  // Drops all timers of that handler, so a test can check that detaching leaves the list empty.
  tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
  {
    Erase(timers, [handler](const auto& entry) { return entry.first == handler; });
    return kResultOk;
  }

  // One turn of the host's loop: every descriptor handler, then every timer.
  void RunOnce()
  {
    // Descriptor handlers run before timers, each list in registration order, which is the order a
    // test's expectations rely on.
    for (const auto& [handler, fd] : eventHandlers)
      handler->onFDIsSet(fd);
    for (const auto& [handler, ms] : timers)
      handler->onTimer();
  }

  // Each entry pairs a registered handler with its descriptor or interval, in registration order.
  std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> eventHandlers;
  std::vector<std::pair<Steinberg::Linux::ITimerHandler*, Steinberg::uint64>> timers;
  std::vector<Steinberg::ViewRect> resizes;

private:
  template <class List, class Match>
  static void Erase(List& list, Match match)
  {
    // Erase-remove: remove_if moves the kept entries to the front and erase drops the tail.
    list.erase(std::remove_if(list.begin(), list.end(), match), list.end());
  }
};

// A component handler that also offers context menus, recording where they pop up.
class MenuHandler : public RecordingHandler, public Vst::IComponentHandler3
{
public:
  // A menu with no items that only records where it is shown; it is a member of its handler, so it
  // needs no deletion.
  class Menu : public Vst::IContextMenu
  {
  public:
    explicit Menu(MenuHandler& owner) : mOwner(owner) {}
    tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override { *obj = nullptr; return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    // Counts releases so a test can check that the plug-in gives the menu back exactly once.
    Steinberg::uint32 PLUGIN_API release() override { ++mOwner.menusReleased; return 0; }
    Steinberg::int32 PLUGIN_API getItemCount() override { return 0; }
    tresult PLUGIN_API getItem(Steinberg::int32, Item&, Vst::IContextMenuTarget**) override { return kResultFalse; }
    tresult PLUGIN_API addItem(const Item&, Vst::IContextMenuTarget*) override { return kResultOk; }
    tresult PLUGIN_API removeItem(const Item&, Vst::IContextMenuTarget*) override { return kResultOk; }
    tresult PLUGIN_API popup(Steinberg::UCoord x, Steinberg::UCoord y) override
    {
      mOwner.popups.push_back({x, y});
      return kResultOk;
    }

  private:
    MenuHandler& mOwner;
  };

  // Answering IComponentHandler3 is what lets the plug-in ask the host for a context menu; every
  // other query falls back to the recording handler, which answers nothing.
  tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
  {
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Vst::IComponentHandler3::iid))
    {
      *obj = static_cast<Vst::IComponentHandler3*>(this);
      return kResultOk;
    }
    return RecordingHandler::queryInterface(iid, obj);
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  // Records the parameter, or -1 for a menu not tied to one, and the asking view. The same menu
  // object is handed out each time.
  Vst::IContextMenu* PLUGIN_API createContextMenu(Steinberg::IPlugView* view, const Vst::ParamID* paramID) override
  {
    menuParams.push_back(paramID != nullptr ? static_cast<int>(*paramID) : -1);
    menuViews.push_back(view);
    return &mMenu;
  }

  std::vector<int> menuParams;
  std::vector<Steinberg::IPlugView*> menuViews;
  std::vector<std::pair<int, int>> popups;
  int menusReleased = 0;

private:
  Menu mMenu{*this};
};

struct ViewRelease
{
  // Views from createView come with a reference, so the owning pointer releases instead of
  // deleting.
  void operator()(Steinberg::IPlugView* view) const { view->release(); }
};
using ViewPtr = std::unique_ptr<Steinberg::IPlugView, ViewRelease>;

// An initialised Zentrel on the VST3 base whose editor finds the stand-in images.
struct EditorHost
{
  EditorHost()
  {
    // The plug is initialised without a host context.
    plug = MakePlug(InstanceInfo{});
    plug->initialize(nullptr);
    auto make = plug->mMakeGraphicsFunc;
    plug->mMakeGraphicsFunc = [make]() {
      IGraphics* graphics = make();
      graphics->SetResourcePath(standin::EditorImages().Path());
      return graphics;
    };
  }
  ~EditorHost()
  {
    // terminate runs before the last reference is dropped, the order a host uses.
    plug->terminate();
    plug->release();
  }
  ViewPtr CreateView(const char* name = Vst::ViewType::kEditor) { return ViewPtr(plug->createView(name)); }

  Zentrel* plug;
};

// A top-level X window standing in for the host's editor frame.
class HostWindow
{
public:
  // XOpenDisplay uses the DISPLAY environment variable and yields null when no server is
  // reachable. In that case no window is made and Available reports false.
  HostWindow() : mDisplay(XOpenDisplay(nullptr))
  {
    if (mDisplay != nullptr)
      mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1000, 500, 0, 0, 0);
    // XSync makes sure the window exists on the server before a view embeds a child into it.
    if (mDisplay != nullptr)
      XSync(mDisplay, False);
  }
  ~HostWindow()
  {
    if (mDisplay != nullptr)
    {
      XDestroyWindow(mDisplay, mWindow);
      XCloseDisplay(mDisplay);
    }
  }
  bool Available() const { return mDisplay != nullptr; }
  // The X11 embed platform type takes the parent's window ID in place of a pointer.
  void* Parent() const { return reinterpret_cast<void*>(mWindow); }
  // The children of the host window, as the server sees them.
  unsigned NChildren() const
  {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // XQueryTree allocates the children array, which must be freed with XFree; only the count is
    // used.
    XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count);
    if (children != nullptr)
      XFree(children);
    return count;
  }

private:
  Display* mDisplay;
  Window mWindow = 0;
};

// Tests that attach a window skip themselves rather than fail when no display can be opened.
#define REQUIRE_X_SERVER(window)                                       \
  if (!(window).Available())                                             \
  GTEST_SKIP() << "no X server (ctest runs this program under xvfb-run)"

TEST(ZentrelEditorView, OnlyTheEditorViewAndOnlyX11EmbedWindows)
{
  EditorHost host;
  EXPECT_EQ(host.CreateView("other"), nullptr);
  // Only the editor view type is offered, and a null name is refused as well.
  EXPECT_EQ(host.plug->createView(nullptr), nullptr);
  ViewPtr view = host.CreateView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), kResultTrue);
  for (const char* other : {Steinberg::kPlatformTypeNSView, Steinberg::kPlatformTypeHWND, "", "X11"})
    EXPECT_EQ(view->isPlatformTypeSupported(other), kResultFalse) << other;
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
  int parent = 0;
  // Attaching with a refused platform type fails before any graphics context is created.
  EXPECT_EQ(view->attached(&parent, Steinberg::kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(host.plug->GetUI(), nullptr) << "a refused type makes no context";
  // The editor has a fixed size, which the later resize test also shows.
  EXPECT_EQ(view->canResize(), kResultFalse);
}

TEST(ZentrelEditorView, SizeIsTheScaledEditorTimesTheContentScale)
{
  EditorHost host;
  ViewPtr view = host.CreateView();
  Steinberg::ViewRect size;
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 978);
  EXPECT_EQ(size.getHeight(), 397);

  Steinberg::IPlugViewContentScaleSupport* scaling = nullptr;
  // The query adds a reference, released below once the scale is set.
  ASSERT_EQ(view->queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)), kResultOk);
  // A content scale of 2 doubles both sides: 978 becomes 1956 and 397 becomes 794.
  EXPECT_EQ(scaling->setContentScaleFactor(2.f), kResultOk);
  scaling->release();
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.getWidth(), 1956);
  EXPECT_EQ(size.getHeight(), 794);
  Steinberg::ViewRect wish(0, 0, 100, 100);
  // Any wish is answered with the current size, so the 100x100 request comes back as 1956 wide.
  EXPECT_EQ(view->checkSizeConstraint(&wish), kResultOk);
  EXPECT_EQ(wish.getWidth(), 1956) << "the host may not resize the editor";
}

TEST(ZentrelEditorView, EditorGesturesAreOneEditForTheHost)
{
  EditorHost host;
  RecordingHandler handler;
  host.plug->setComponentHandler(&handler);
  // OpenWindow with no parent builds the graphics context without an X window, so this test needs
  // no server.
  host.plug->OpenWindow(nullptr);
  IGraphics& g = *host.plug->GetUI();
  const IRECT knob = g.GetControl(1)->GetRECT();  // the Input Gain knob
  IMouseMod mod;
  mod.L = true;
  // Down, two drags and up make one begin, one perform per drag and one end. Per the expected
  // list, each 9-pixel step up adds 0.025 to the normalised value.
  g.OnMouseDown(knob.MW(), knob.MH(), mod);
  g.OnMouseDrag(knob.MW(), knob.MH() - 9.f, mod);
  g.OnMouseDrag(knob.MW(), knob.MH() - 18.f, mod);
  g.OnMouseUp(knob.MW(), knob.MH() - 18.f, mod);
  const std::vector<RecordingHandler::Edit> expected{
    {"begin", kInputGain, 0.0}, {"perform", kInputGain, 0.8125 + 0.025}, {"perform", kInputGain, 0.8125 + 0.05},
    {"end", kInputGain, 0.0}};
  ASSERT_EQ(handler.edits.size(), expected.size());
  // Only kind and value are compared; the parameter ID in the expected list is not checked.
  for (size_t i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(handler.edits[i].kind, expected[i].kind);
    EXPECT_NEAR(handler.edits[i].value, expected[i].value, 1e-12);
  }
  // The window is closed before the handler is cleared, so no edit can reach a handler that has
  // been taken away.
  host.plug->CloseWindow();
  host.plug->setComponentHandler(nullptr);
}

TEST(ZentrelEditorView, HostValuesMoveTheControlsAtTheNextFrame)
{
  EditorHost host;
  host.plug->OpenWindow(nullptr);
  IGraphics& g = *host.plug->GetUI();
  // A value from the host reaches the control only when the display timer runs. It does not show
  // the value bubble, which only editor gestures do.
  host.plug->setParamNormalized(kMix, 0.25);
  g.OnDisplayTimer(0.0);
  EXPECT_EQ(g.GetControl(6)->GetValue(), 0.25);  // the Mix knob
  EXPECT_FALSE(g.GetBubbleControl(0)->IsShown());
  host.plug->CloseWindow();
}

TEST(ZentrelEditorView, AttachedWindowRunsOnTheHostsRunLoopUntilRemoved)
{
  HostWindow window;
  REQUIRE_X_SERVER(window);
  EditorHost host;
  RecordingFrame frame;
  ViewPtr view = host.CreateView();
  view->setFrame(&frame);
  // Attaching makes one child of the host window and registers one descriptor handler and two
  // timers, at 16 and 20 ms, with the frame's run loop.
  ASSERT_EQ(view->attached(window.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(window.NChildren(), 1u);
  ASSERT_EQ(frame.eventHandlers.size(), 1u);
  EXPECT_GE(frame.eventHandlers[0].second, 0);
  ASSERT_EQ(frame.timers.size(), 2u);
  EXPECT_EQ(frame.timers[0].second, 16u);
  EXPECT_EQ(frame.timers[1].second, 20u);
  // A second attach while attached is refused.
  EXPECT_EQ(view->attached(window.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), kResultFalse);

  IControl& meter = *host.plug->GetUI()->GetControl(10);
  host.plug->SendParameterValueFromDelegate(kMeter, 0.5, false);
  frame.RunOnce();  // draws the meter at 0.5, then the idle call hands over the last block's value
  EXPECT_EQ(meter.GetValue(), 0.0);
  frame.RunOnce();
  EXPECT_FALSE(host.plug->GetUI()->IsDirty()) << "the display timer drew what the idle call changed";

  // removed unregisters every handler and timer, destroys the graphics context and takes the child
  // window away.
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_TRUE(frame.eventHandlers.empty());
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_EQ(host.plug->GetUI(), nullptr);
  EXPECT_EQ(window.NChildren(), 0u);

  // After removal the same view can attach again.
  ASSERT_EQ(view->attached(window.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), kResultOk) << "again";
  // Taking the frame away while attached unregisters the timers from its run loop.
  view->setFrame(nullptr);
  EXPECT_TRUE(frame.timers.empty()) << "a frame taken away takes its run loop with it";
  view->removed();
}

TEST(ZentrelEditorView, CornerHandleAsksTheFrameAndSecondClickOpensTheHostMenu)
{
  HostWindow window;
  REQUIRE_X_SERVER(window);
  EditorHost host;
  MenuHandler handler;
  host.plug->setComponentHandler(&handler);
  RecordingFrame frame;
  ViewPtr view = host.CreateView();
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(window.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), kResultOk);
  IGraphics& g = *host.plug->GetUI();

  const IRECT corner = g.GetCornerResizer()->GetRECT();
  IMouseMod mod;
  mod.L = true;
  // A double-click on the corner handle asks the frame for one resize, to 815 by 331, through
  // resizeView.
  g.OnMouseDblClick(corner.MW(), corner.MH(), mod);
  g.OnMouseUp(corner.MW(), corner.MH(), mod);
  ASSERT_EQ(frame.resizes.size(), 1u);
  EXPECT_EQ(frame.resizes[0].getWidth(), 815);
  EXPECT_EQ(frame.resizes[0].getHeight(), 331);

  const IRECT toggle = g.GetControl(8)->GetRECT();  // the Bypass switch
  IMouseMod second;
  // A right click on a control opens the host's menu for its parameter instead of acting on the
  // control.
  second.R = true;
  g.OnMouseDown(toggle.MW(), toggle.MH(), second);
  g.OnMouseUp(toggle.MW(), toggle.MH(), second);
  EXPECT_EQ(handler.menuParams, std::vector<int>{kBypass});
  EXPECT_EQ(handler.menuViews, std::vector<Steinberg::IPlugView*>{view.get()});
  // The popup position is the toggle's centre, cut to whole coordinates.
  EXPECT_EQ(handler.popups, (std::vector<std::pair<int, int>>{{static_cast<int>(toggle.MW()), static_cast<int>(toggle.MH())}}));
  // The plug-in releases the menu once after showing it.
  EXPECT_EQ(handler.menusReleased, 1);
  EXPECT_EQ(host.plug->GetParam(kBypass)->Value(), 1.0) << "the click does not reach the switch";
  EXPECT_TRUE(handler.edits.empty());

  view->removed();
  host.plug->setComponentHandler(nullptr);
}

TEST(ZentrelEditorView, SeveralInstancesOpenAtOnce)
{
  HostWindow window;
  REQUIRE_X_SERVER(window);
  // Each instance embeds its own child in the shared parent, so the window ends with two children.
  EditorHost first, second;
  ViewPtr a = first.CreateView();
  ViewPtr b = second.CreateView();
  ASSERT_EQ(a->attached(window.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), kResultOk);
  ASSERT_EQ(b->attached(window.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(window.NChildren(), 2u);
  EXPECT_EQ(a->removed(), kResultOk);
  EXPECT_EQ(b->removed(), kResultOk);
}

TEST(ZentrelEditorView, AFailedOpeningIsAnErrorResultAndLeavesNoEditor)
{
  HostWindow window;
  REQUIRE_X_SERVER(window);
  EditorHost host;
  RecordingFrame frame;
  auto make = host.plug->mMakeGraphicsFunc;
  // A factory that throws bad_alloc stands for a graphics context that cannot be made.
  host.plug->mMakeGraphicsFunc = []() -> IGraphics* { throw std::bad_alloc(); };
  ViewPtr view = host.CreateView();
  view->setFrame(&frame);
  // The failure becomes kOutOfMemory, with no graphics context, child window or timer left behind.
  EXPECT_EQ(view->attached(window.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kOutOfMemory);
  EXPECT_EQ(host.plug->GetUI(), nullptr);
  EXPECT_EQ(window.NChildren(), 0u);
  EXPECT_TRUE(frame.timers.empty());
  // removed reports failure when nothing is attached.
  EXPECT_EQ(view->removed(), kResultFalse) << "nothing is attached";

  // Restoring the saved factory shows that a failed attach leaves the view usable.
  host.plug->mMakeGraphicsFunc = make;
  EXPECT_EQ(view->attached(window.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), kResultOk) << "again";
  EXPECT_EQ(view->removed(), kResultOk);
}
}  // namespace

// Runs after every test has finished and frees cairo's static caches with the function cairo
// provides for memory checkers, so they are not reported as leaks.
class CairoCaches : public ::testing::Environment
{
public:
  void TearDown() override { cairo_debug_reset_static_data(); }
};
// gtest takes ownership of the environment; registering it during static initialisation makes it
// active before any test runs.
const auto* const gCairoCaches = ::testing::AddGlobalTestEnvironment(new CairoCaches);
