/*
 * The test program defines InitModule and DeinitModule itself and records each call in gHooks, so
 * the tests can see when ModuleEntry and ModuleExit call them. The fixture resets the log before
 * each test. The tests show that only the first entry and the last exit reach the hooks, that an
 * exit with no entry fails, and that a failed or throwing init leaves no entry to exit. The last
 * test checks that GetBundleResourcePath is empty in a program that is not inside a bundle.
 */
#include "ModuleEntry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// The module hooks, defined here as the plug-in would, counting their calls.
namespace
{
struct HookLog
{
  int inits = 0;
  int deinits = 0;
  bool initResult = true;
  bool initThrows = false;
};
HookLog gHooks;
}  // namespace

bool InitModule()
{
  ++gHooks.inits;
  // Lets a test check that ModuleEntry reports failure, rather than passing the exception on, when
  // the hook throws.
  if (gHooks.initThrows)
    throw std::runtime_error("hook failed");
  return gHooks.initResult;
}

bool DeinitModule()
{
  ++gHooks.deinits;
  return true;
}

namespace
{
class ModuleEntryHooks : public ::testing::Test
{
protected:
  void SetUp() override { gHooks = HookLog{}; }
};
}  // namespace

TEST_F(ModuleEntryHooks, OnlyTheFirstEntryAndTheLastExitRunTheHooks)
{
  EXPECT_TRUE(ModuleEntry(nullptr));
  EXPECT_TRUE(ModuleEntry(nullptr));
  EXPECT_EQ(gHooks.inits, 1);

  EXPECT_TRUE(ModuleExit());
  // The first of two exits only drops a reference, so DeinitModule is not yet called.
  EXPECT_EQ(gHooks.deinits, 0);
  EXPECT_TRUE(ModuleExit());
  EXPECT_EQ(gHooks.deinits, 1);

  EXPECT_TRUE(ModuleEntry(nullptr));
  EXPECT_EQ(gHooks.inits, 2) << "a new first entry after the last exit";
  EXPECT_TRUE(ModuleExit());
  EXPECT_EQ(gHooks.deinits, 2);
}

TEST_F(ModuleEntryHooks, AnExitWithoutAnEntryFails)
{
  EXPECT_FALSE(ModuleExit());
  EXPECT_EQ(gHooks.deinits, 0);
}

TEST_F(ModuleEntryHooks, AFailedOrThrowingInitTakesNoReference)
{
  for (bool throws : {false, true})
  {
    // Reset inside the loop because the fixture's SetUp runs only once for both cases.
    gHooks = HookLog{};
    gHooks.initResult = false;
    gHooks.initThrows = throws;
    EXPECT_FALSE(ModuleEntry(nullptr)) << throws;
    // The failed entry took no reference, so the exit that would match it fails.
    EXPECT_FALSE(ModuleExit()) << throws;

    gHooks.initResult = true;
    gHooks.initThrows = false;
    EXPECT_TRUE(ModuleEntry(nullptr));
    // Two because the failed first attempt also called the hook.
    EXPECT_EQ(gHooks.inits, 2) << "the next entry is a first entry again";
    EXPECT_TRUE(ModuleExit());
  }
}

TEST(BundleResourcePath, IsEmptyForAProgramOutsideABundle)
{
  EXPECT_EQ(std::string(GetBundleResourcePath()), "");
}
