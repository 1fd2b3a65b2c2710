#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

// Growable byte buffer for saved state. Values are copied byte for byte, so the
// layout is the machine's (little-endian on the supported targets).
class IByteChunk
{
public:
  // Appends n bytes; returns the new size, or -1 when nothing was appended
  // (negative n, size limit reached or out of memory).
  int PutBytes(const void* data, int n);

  template <class T>
  int Put(const T* value)
  {
    static_assert(std::is_trivially_copyable<T>::value, "Put copies bytes");
    return PutBytes(value, static_cast<int>(sizeof(T)));
  }

  // Reads n bytes at startPos into out. Succeeds only when startPos >= 0,
  // n >= 0 and startPos + n <= Size(); returns the next position, otherwise -1
  // with out unchanged.
  int GetBytes(void* out, int n, int startPos) const;

  template <class T>
  int Get(T* out, int startPos) const
  {
    static_assert(std::is_trivially_copyable<T>::value, "Get copies bytes");
    return GetBytes(out, static_cast<int>(sizeof(T)), startPos);
  }

  int Size() const { return static_cast<int>(mBytes.size()); }
  uint8_t* GetData() { return mBytes.data(); }
  const uint8_t* GetData() const { return mBytes.data(); }
  void Clear() { mBytes.clear(); }
  // New bytes are zero; a negative size empties the chunk. Returns the new size.
  int Resize(int newSize);

private:
  std::vector<uint8_t> mBytes;
};
