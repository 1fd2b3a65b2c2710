/*
 * Runs the graphics editor's lifetime and the editor block (width, height, scale) of saved state.
 * PrepareGraphics makes the context at the remembered size, OpenWindow also installs the control
 * sink, and CloseWindow copies the size back before destroying the context. Restores from other
 * threads touch only the mutex-guarded block: with the editor closed they replace the remembered
 * values; with it open they queue a resize and a restore flag for the display frame.
 */
#include "IGEditorDelegate.h"

#include "IByteChunk.h"
#include "IGraphics.h"

#include <cmath>
#include <cstdint>

IGEditorDelegate::IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

IGEditorDelegate::~IGEditorDelegate()
{
  // Destruction closes any open editor through the same path as a host close.
  CloseWindow();
}

bool IGEditorDelegate::SerializeEditorState(IByteChunk& chunk) const
{
  const EditorBlock block = EditorState();
  const int32_t width = block.width;
  const int32_t height = block.height;
  const float scale = block.scale;
  // Short-circuits, so no value is appended after a failed append.
  return chunk.Put(&width) >= 0 && chunk.Put(&height) >= 0 && chunk.Put(&scale) >= 0;
}

int IGEditorDelegate::UnserializeEditorState(const IByteChunk& chunk, int startPos)
{
  // A failed read returns -1 and leaves its target at 0; every later read then fails too.
  int32_t width = 0;
  int32_t height = 0;
  float scale = 0.0f;
  int pos = chunk.Get(&width, startPos);
  pos = chunk.Get(&height, pos);
  pos = chunk.Get(&scale, pos);
  // A NaN or infinite scale becomes 0, which the open-editor branch below treats as a block to
  // ignore.
  if (!std::isfinite(scale))
    scale = 0.0f;

  std::lock_guard<std::mutex> lock(mEditorStateMutex);
  if (!mEditorOpen.load())
  {
    mEditorState = {width, height, scale};
  }
  else if (width != 0 && height != 0 && scale != 0.0f)
  {
    // Queued rather than applied, since the context lives on the UI thread and takes it at its
    // next display frame.
    mPendingResize = {width, height, scale};
    mResizePending = true;
  }
  return pos;
}

IGEditorDelegate::EditorBlock IGEditorDelegate::EditorState() const
{
  std::lock_guard<std::mutex> lock(mEditorStateMutex);
  return mEditorState;
}

int IGEditorDelegate::RememberedWidth() const
{
  return EditorState().width;
}

int IGEditorDelegate::RememberedHeight() const
{
  return EditorState().height;
}

float IGEditorDelegate::RememberedScale() const
{
  return EditorState().scale;
}

void IGEditorDelegate::RememberEditorState(int width, int height, float scale)
{
  std::lock_guard<std::mutex> lock(mEditorStateMutex);
  mEditorState = {width, height, scale};
}

bool IGEditorDelegate::TakePendingEditorResize(int& width, int& height, float& scale)
{
  std::lock_guard<std::mutex> lock(mEditorStateMutex);
  if (!mResizePending)
    return false;
  mResizePending = false;
  width = mPendingResize.width;
  height = mPendingResize.height;
  scale = mPendingResize.scale;
  return true;
}

IGraphics* IGEditorDelegate::CreateGraphics()
{
  return mMakeGraphicsFunc ? mMakeGraphicsFunc() : nullptr;
}

IGraphics* IGEditorDelegate::PrepareGraphics()
{
  if (mGraphics)
    return mGraphics.get();
  mGraphics.reset(CreateGraphics());
  if (!mGraphics)
    return nullptr;
  const EditorBlock remembered = EditorState();
  // Applied only when a full block was remembered; otherwise the context keeps the size it was
  // made with.
  if (remembered.width != 0 && remembered.height != 0 && remembered.scale != 0.0f)
    mGraphics->Resize(remembered.width, remembered.height, remembered.scale, true);
  // The block now holds the context's actual size, and any leftover pending resize is dropped.
  TakeEditorStateFromGraphics();
  mEditorOpen.store(true);
  return mGraphics.get();
}

void* IGEditorDelegate::OpenWindow(void* parent)
{
  IGraphics* graphics = PrepareGraphics();
  if (graphics == nullptr)
    return nullptr;
  // The lambda holds the raw context pointer; CloseWindow removes the sink before it destroys the
  // context.
  SetControlSink([graphics](int paramIdx, double normalizedValue) {
    graphics->SetControlValueFromDelegate(paramIdx, normalizedValue);
  });
  return graphics->OpenWindow(parent);
}

void IGEditorDelegate::CloseWindow()
{
  // mClosing makes a close started from within this close return at once.
  if (mClosing || !mGraphics)
    return;
  mClosing = true;
  OnUIClose();
  SetControlSink(nullptr);
  // Taken before the context is destroyed, so the next open and the saved state keep its size and
  // scale.
  TakeEditorStateFromGraphics();
  mEditorOpen.store(false);
  mGraphics->CloseWindow();
  mGraphics.reset();
  mClosing = false;
}

void IGEditorDelegate::TakeEditorStateFromGraphics()
{
  std::lock_guard<std::mutex> lock(mEditorStateMutex);
  mEditorState = {mGraphics->Width(), mGraphics->Height(), mGraphics->GetDrawScale()};
  mResizePending = false;
}

void IGEditorDelegate::LayoutUI(IGraphics* graphics)
{
  if (mLayoutFunc)
    mLayoutFunc(graphics);
}

void IGEditorDelegate::OnUIOpen()
{
  if (mGraphics)
    mGraphics->UpdateControlsFromParameters(true);
}

void IGEditorDelegate::OnRestoreState()
{
  // Only an open editor is flagged; the display frame collects the flag with TakePendingRestore.
  if (mEditorOpen.load())
    mRestorePending.store(true);
}
