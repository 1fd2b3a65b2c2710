/*
 * Appends raw bytes to the saved-state buffer and reads them back with bounds checks, answering -1
 * instead of growing past INT_MAX or reading outside the stored bytes.
 */
#include "IByteChunk.h"

#include <climits>
#include <cstring>
#include <new>

int IByteChunk::PutBytes(const void* data, int n)
{
  // Compared against INT_MAX - Size() so the new size cannot overflow int; e.g. Size() 10 with n
  // INT_MAX - 5 fails.
  if (n < 0 || n > INT_MAX - Size())
    return -1;
  if (n == 0)
    return Size();
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  try
  {
    mBytes.insert(mBytes.end(), bytes, bytes + n);
  }
  catch (const std::bad_alloc&)
  {
    return -1;
  }
  return Size();
}

int IByteChunk::GetBytes(void* out, int n, int startPos) const
{
  // Written so that no sum can overflow: startPos <= Size() makes Size() - startPos safe.
  if (startPos < 0 || n < 0 || startPos > Size() || n > Size() - startPos)
    return -1;
  if (n > 0)
    std::memcpy(out, mBytes.data() + startPos, static_cast<size_t>(n));
  return startPos + n;
}

int IByteChunk::Resize(int newSize)
{
  mBytes.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0u, 0);
  return Size();
}
