/*
 * Holds the host's services in one atomic pointer, set at start-up and cleared at shut-down.
 * Assertion reports and trace messages reach the host only while that pointer is set.
 */
#include "AaxHostServices.h"

#include <atomic>

namespace
{
// The one module-wide datum: the host's services between start-up and shut-down.
std::atomic<AAX_IHostServices*> sHostServices{nullptr};
} // namespace

AAX_Result ACFStartup(AAX_IHostServices* hostServices)
{
  sHostServices.store(hostServices);
  return AAX_SUCCESS;
}

AAX_Result ACFShutdown()
{
  sHostServices.store(nullptr);
  return AAX_SUCCESS;
}

void RelayAaxAssertion(const char* file, int32_t line, const char* expression, int32_t flags)
{
  // The pointer is loaded once, so the check and the call use the same value even if shut-down
  // clears it meanwhile.
  if (AAX_IHostServices* services = sHostServices.load())
    services->HandleAssertFailure(file, line, expression, flags);
}

void TraceToAaxHost(int32_t priority, const char* message)
{
  if (AAX_IHostServices* services = sHostServices.load())
    services->Trace(priority, message);
}
