#pragma once

#include "AAX.h"

#include <exception>

// A failed description step, carried out to the registration entry with its result.
class AaxResultError : public std::exception
{
public:
  explicit AaxResultError(AAX_Result result) : mResult(result) {}
  AAX_Result Result() const { return mResult; }
  const char* what() const noexcept override { return "AAX description step failed"; }

private:
  AAX_Result mResult;
};

// Raises a failing step's result.
inline void ThrowIfAaxFailed(AAX_Result result)
{
  if (result != AAX_SUCCESS)
    throw AaxResultError(result);
}
