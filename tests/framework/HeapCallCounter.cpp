/*
 * Replaces each global operator new and delete form of the program with one that counts calls.
 * Allocation goes through malloc or aligned_alloc and release through free. Counting stays off
 * until StartCounting, which zeroes both counters before switching it on; StopCounting switches it
 * off and then returns the totals. In between, each allocation call adds one whether or not it
 * succeeds, and each release of a non-null pointer adds one.
 */
#include "HeapCallCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
std::atomic<long> gFrees{0};
// Requests at or below this alignment go to plain malloc, which already meets it.
constexpr std::align_val_t kMallocAlignment{alignof(std::max_align_t)};

void Count(std::atomic<long>& counter)
{
  // Relaxed order is enough, since the counters need only atomic increments and no ordering
  // against other memory.
  if (gCounting.load(std::memory_order_relaxed))
    counter.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size, std::align_val_t alignment = kMallocAlignment) noexcept
{
  Count(gAllocations);
  // A zero-byte request still gets a distinct block, as operator new requires.
  if (size == 0)
    size = 1;
  if (alignment <= kMallocAlignment)
    return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t align = static_cast<std::size_t>(alignment);
  // For example, 40 bytes at alignment 64 become (40 + 63) / 64 * 64 = 64 bytes.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* AllocateOrThrow(std::size_t size, std::align_val_t alignment = kMallocAlignment)
{
  void* memory = Allocate(size, alignment);
  // The throwing forms turn a null result into std::bad_alloc, while the nothrow forms below
  // return null as it is.
  if (memory == nullptr)
    throw std::bad_alloc();
  return memory;
}

void Free(void* memory) noexcept
{
  // Deleting null is allowed and is not counted as a free.
  if (memory != nullptr)
    Count(gFrees);
  std::free(memory);
}
} // namespace

namespace heapcount
{
void StartCounting()
{
  // Zeroing before counting starts keeps calls from an earlier window out of the totals.
  gAllocations.store(0);
  gFrees.store(0);
  gCounting.store(true);
}

HeapCalls StopCounting()
{
  gCounting.store(false);
  return {gAllocations.load(), gFrees.load()};
}
} // namespace heapcount

// Every replaceable form, so that none falls back to a library's own (the
// address sanitizer brings its own, which would not pair with malloc and free).
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateOrThrow(size, alignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return Allocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  return Allocate(size, alignment);
}

void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Free(memory); }
