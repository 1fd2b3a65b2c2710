#pragma once

#include "IEditorDelegate.h"

class IByteChunk;

// Editor delegate of a graphics editor. While no editor is open it remembers
// the editor's width, height and scale for the saved state and the next opening.
class IGEditorDelegate : public IEditorDelegate
{
public:
  explicit IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

  // Appends int32 width, int32 height, float32 scale; false if an append failed.
  bool SerializeEditorState(IByteChunk& chunk) const;

  // Reads width, height and scale from startPos. The first read that does not
  // fit makes the position -1, and it and every later value are 0. A scale that
  // is not finite counts as 0. The three become the remembered values.
  // Returns the next position or -1.
  int UnserializeEditorState(const IByteChunk& chunk, int startPos);

  int RememberedWidth() const { return mRememberedWidth; }
  int RememberedHeight() const { return mRememberedHeight; }
  float RememberedScale() const { return mRememberedScale; }
  // Called when an editor closes, with its last size and scale.
  void RememberEditorState(int width, int height, float scale);

private:
  int mRememberedWidth = 0;
  int mRememberedHeight = 0;
  float mRememberedScale = 0.0f;
};
