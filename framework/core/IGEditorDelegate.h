#pragma once

#include "IEditorDelegate.h"

#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>

class IByteChunk;
class IGraphics;

// Editor delegate of a graphics editor. It makes the graphics context through the plug-in's
// factory callback when the editor opens, has it laid out by the layout callback, and destroys it
// when the editor closes. It keeps the editor block of the saved state: the open editor's width,
// height and scale, or the remembered ones while no editor is open.
//
// The context lives on the UI thread. A state restore or a controller value from another thread
// reaches it at its next display frame (TakePendingEditorResize, TakePendingRestore).
class IGEditorDelegate : public IEditorDelegate
{
public:
  using MakeGraphicsFunc = std::function<IGraphics*()>;
  using LayoutFunc = std::function<void(IGraphics*)>;

  struct EditorSizeLimits
  {
    int minWidth = 0;
    int maxWidth = INT_MAX;
    int minHeight = 0;
    int maxHeight = INT_MAX;
  };

  explicit IGEditorDelegate(int nParams);
  ~IGEditorDelegate() override;

  // The plug-in's editor callbacks: the graphics factory and the layout.
  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;

  // Appends int32 width, int32 height, float32 scale; false if an append failed.
  bool SerializeEditorState(IByteChunk& chunk) const;

  // Reads width, height and scale from startPos. The first read that does not fit makes the
  // position -1, and it and every later value are 0; a scale that is not finite counts as 0.
  // With no editor open the three become the remembered values. With an editor open, a block
  // without zeros resizes it (at its next display frame); one with a zero is ignored.
  // Returns the next position or -1.
  int UnserializeEditorState(const IByteChunk& chunk, int startPos);

  int RememberedWidth() const;
  int RememberedHeight() const;
  float RememberedScale() const;
  // The editor block while no editor is open; an open editor keeps it at its own size and scale.
  void RememberEditorState(int width, int height, float scale);

  void SetEditorSizeLimits(const EditorSizeLimits& limits) { mSizeLimits = limits; }
  const EditorSizeLimits& GetEditorSizeLimits() const { return mSizeLimits; }

  // The factory callback's new context, or nullptr without a callback.
  IGraphics* CreateGraphics();
  // Makes the context when there is none, with the remembered size and scale when none of them is
  // zero; an existing context is kept as it is. Returns the context or nullptr.
  IGraphics* PrepareGraphics();
  // Opens the editor in the host's parent window (nullptr: offscreen only). Returns the platform
  // window, or nullptr when no context or no window could be made.
  void* OpenWindow(void* parent);
  // Remembers the context's size and scale and destroys it; a close during a close returns at once.
  void CloseWindow();
  IGraphics* GetUI() const { return mGraphics.get(); }
  // Runs the layout callback on a new context.
  void LayoutUI(IGraphics* graphics);

  // Every control bound to a parameter receives its value.
  virtual void OnUIOpen();
  virtual void OnUIClose() {}
  // The controls receive every parameter's value at the next display frame.
  void OnRestoreState() override;

  // From the editor to the plug-in and the host; the plug-in base overrides them.
  virtual void SendParameterValueFromUI(int, double) {}
  virtual void BeginInformHostOfParamChangeFromUI(int) {}
  virtual void EndInformHostOfParamChangeFromUI(int) {}
  // The context's new window size in pixels, for the host's window.
  virtual void EditorResizeFromUI(int, int) {}
  // A second-button click on a control bound to paramIdx, at x, y pixels of the editor window.
  virtual void PopupHostContextMenuForParam(int, float, float) {}

  // For the context's display frame.
  bool TakePendingEditorResize(int& width, int& height, float& scale);
  bool TakePendingRestore() { return mRestorePending.exchange(false); }

private:
  struct EditorBlock
  {
    int width = 0;
    int height = 0;
    float scale = 0.0f;
  };

  EditorBlock EditorState() const;
  // The editor block becomes the context's size and scale; a resize still pending is dropped.
  void TakeEditorStateFromGraphics();

  std::unique_ptr<IGraphics> mGraphics;
  bool mClosing = false;
  EditorSizeLimits mSizeLimits;

  // Shared with the threads that save and restore.
  mutable std::mutex mEditorStateMutex;
  EditorBlock mEditorState;
  EditorBlock mPendingResize;
  bool mResizePending = false;
  std::atomic<bool> mEditorOpen{false};
  std::atomic<bool> mRestorePending{false};
};
