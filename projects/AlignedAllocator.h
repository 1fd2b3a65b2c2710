#pragma once

#include <cstddef>
#include <new>

// A standard allocator whose blocks start on an `alignment`-byte boundary, so
// that a vector of floats can be read in whole cache lines.
template <class T, std::size_t alignment>
struct AlignedAllocator
{
  using value_type = T;

  template <class U>
  struct rebind
  {
    using other = AlignedAllocator<U, alignment>;
  };

  AlignedAllocator() = default;

  template <class U>
  AlignedAllocator(const AlignedAllocator<U, alignment>&)
  {
  }

  T* allocate(std::size_t count)
  {
    return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{alignment}));
  }

  void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t{alignment}); }

  friend bool operator==(const AlignedAllocator&, const AlignedAllocator&) { return true; }
  friend bool operator!=(const AlignedAllocator&, const AlignedAllocator&) { return false; }
};
