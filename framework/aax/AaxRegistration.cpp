/*
 * Runs the plug-in's effect description under a catch-all. A raised step failure becomes its own
 * result and anything else becomes AAX_ERROR_UNKNOWN_EXCEPTION; any non-zero result is then traced
 * to the host.
 */
#include "AaxRegistration.h"

#include "AaxHostServices.h"
#include "AaxResultError.h"

#include <cstdio>

AAX_Result AAXRegisterPlugin(AAX_ICollection* collection)
{
  AAX_Result result = AAX_SUCCESS;
  try
  {
    result = DescribeAaxEffect(collection);
  }
  catch (const AaxResultError& error)
  {
    result = error.Result();
  }
  catch (...)
  {
    result = AAX_ERROR_UNKNOWN_EXCEPTION;
  }
  if (result != AAX_SUCCESS)
  {
    char message[64];
    // A null-object failure traces as "AAXRegisterPlugin: description failed with -20004".
    std::snprintf(message, sizeof message, "AAXRegisterPlugin: description failed with %d",
                  static_cast<int>(result));
    TraceToAaxHost(kAaxTracePriorityNormal, message);
  }
  return result;
}
