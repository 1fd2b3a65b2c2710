#pragma once

#include "pluginterfaces/base/funknown.h"

#include <new>
#include <utility>

// Host entries run through these so that no C++ exception reaches the host: an exception becomes an
// error result, kOutOfMemory for std::bad_alloc and kInternalError for anything else. With
// zero-cost exceptions the try block costs nothing until something throws, so process runs through
// them too.
namespace vst3guard
{
// onException (which must not throw) runs before the error result is returned.
template <class Entry, class OnException>
Steinberg::tresult Result(Entry&& entry, OnException&& onException) noexcept
{
  try
  {
    return entry();
  }
  catch (const std::bad_alloc&)
  {
    onException();
    return Steinberg::kOutOfMemory;
  }
  catch (...)
  {
    onException();
    return Steinberg::kInternalError;
  }
}

template <class Entry>
Steinberg::tresult Result(Entry&& entry) noexcept
{
  return Result(std::forward<Entry>(entry), []() noexcept {});
}

// For entries that answer with something other than a tresult: fallback when entry throws.
template <class T, class Entry>
T Value(T fallback, Entry&& entry) noexcept
{
  try
  {
    return entry();
  }
  catch (...)
  {
    return fallback;
  }
}
} // namespace vst3guard
