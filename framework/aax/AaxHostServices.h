#pragma once

// The host's services for a module, and the assertion relay that reaches them.
// The host hands its services to the module at start-up and takes them back at
// shut-down; in between, reports go to the host, otherwise nowhere.

#include "AAX.h"

class AAX_IHostServices
{
public:
  virtual ~AAX_IHostServices() = default;
  virtual AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* expression,
                                         int32_t flags) = 0;
  virtual AAX_Result Trace(int32_t priority, const char* message) = 0;
};

// Module start-up and shut-down: the host's services are held, not owned, in between.
AAX_Result ACFStartup(AAX_IHostServices* hostServices);
AAX_Result ACFShutdown();

// Hands a failed check to the host's services when the module has them; never stops the caller.
void RelayAaxAssertion(const char* file, int32_t line, const char* expression, int32_t flags);
// Sends a message to the host's trace when the module has its services.
void TraceToAaxHost(int32_t priority, const char* message);

constexpr int32_t kAaxAssertFlags = 1;
constexpr int32_t kAaxTracePriorityNormal = 1;

// Reports a failed condition through the relay, with its source position and text.
#define AAX_CHECK(condition)                                                        \
  do                                                                                \
  {                                                                                 \
    if (!(condition))                                                               \
      RelayAaxAssertion(__FILE__, __LINE__, #condition, kAaxAssertFlags);            \
  } while (false)
