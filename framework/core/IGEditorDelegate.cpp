#include "IGEditorDelegate.h"

#include "IByteChunk.h"

#include <cmath>
#include <cstdint>

bool IGEditorDelegate::SerializeEditorState(IByteChunk& chunk) const
{
  const int32_t width = mRememberedWidth;
  const int32_t height = mRememberedHeight;
  const float scale = mRememberedScale;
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
  RememberEditorState(width, height, std::isfinite(scale) ? scale : 0.0f);
  return pos;
}

void IGEditorDelegate::RememberEditorState(int width, int height, float scale)
{
  mRememberedWidth = width;
  mRememberedHeight = height;
  mRememberedScale = scale;
}
