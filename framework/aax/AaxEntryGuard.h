#pragma once

#include "AAX.h"

// Host entries run through this so that no C++ exception reaches the host:
// any exception, std::bad_alloc included, becomes AAX_ERROR_UNKNOWN_EXCEPTION.
template <class Entry>
AAX_Result GuardedAaxEntry(Entry&& entry) noexcept
{
  try
  {
    return entry();
  }
  catch (...)
  {
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}
