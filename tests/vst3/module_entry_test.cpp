#include "ModuleEntry.h"

#include <gtest/gtest.h>

#include <string>

// The module hooks, defined here as the plug-in would, counting their calls.
namespace
{
struct HookLog
{
  int inits = 0;
  int deinits = 0;
  bool initResult = true;
};
HookLog gHooks;
}  // namespace

bool InitModule()
{
  ++gHooks.inits;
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

TEST_F(ModuleEntryHooks, AFailedInitTakesNoReference)
{
  gHooks.initResult = false;
  EXPECT_FALSE(ModuleEntry(nullptr));
  EXPECT_FALSE(ModuleExit());

  gHooks.initResult = true;
  EXPECT_TRUE(ModuleEntry(nullptr));
  EXPECT_EQ(gHooks.inits, 2) << "the next entry is a first entry again";
  EXPECT_TRUE(ModuleExit());
}

TEST(BundleResourcePath, IsEmptyForAProgramOutsideABundle)
{
  EXPECT_EQ(std::string(GetBundleResourcePath()), "");
}
