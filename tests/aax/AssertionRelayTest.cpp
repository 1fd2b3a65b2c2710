/*
 * Checks that assertions and traces reach the host services only between ACFStartup and
 * ACFShutdown. Also checks that AAX_CHECK reports only a false condition, with its expression text
 * and source file, and that execution continues afterwards.
 */
#include "AaxHostServices.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

using namespace aaxtest;

TEST(AssertionRelay, ReachesTheHostOnlyBetweenStartupAndShutdown)
{
  RecordingHostServices services;
  // Sent before startup and after shutdown; the single recorded report shows that both are
  // dropped.
  RelayAaxAssertion("before.cpp", 1, "x", 1);
  ACFStartup(&services);
  RelayAaxAssertion("during.cpp", 42, "err == AAX_SUCCESS", 1);
  TraceToAaxHost(kAaxTracePriorityNormal, "traced");
  ACFShutdown();
  RelayAaxAssertion("after.cpp", 3, "y", 1);
  TraceToAaxHost(kAaxTracePriorityNormal, "lost");

  ASSERT_EQ(services.reports.size(), 1u);
  EXPECT_EQ(services.reports[0].file, "during.cpp");
  EXPECT_EQ(services.reports[0].line, 42);
  EXPECT_EQ(services.reports[0].expression, "err == AAX_SUCCESS");
  EXPECT_EQ(services.reports[0].flags, 1);
  EXPECT_EQ(services.traces, std::vector<std::string>{"traced"});
}

TEST(AssertionRelay, CheckReportsOnlyAFalseConditionAndLetsTheCallerGoOn)
{
  StartedModule module;
  int reached = 0;
  const int err = -1;
  AAX_CHECK(err == 0);
  ++reached;
  // True, so nothing is reported; reached becoming 2 shows neither check stopped the test.
  AAX_CHECK(reached == 1);
  ++reached;
  EXPECT_EQ(reached, 2);
  ASSERT_EQ(module.services.reports.size(), 1u);
  EXPECT_EQ(module.services.reports[0].expression, "err == 0");
  EXPECT_NE(module.services.reports[0].file.find("AssertionRelayTest.cpp"), std::string::npos);
}
