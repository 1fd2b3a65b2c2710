#pragma once

// The built Zentrel bundle, loaded once per test program as a Linux VST3 host loads it: dlopen,
// ModuleEntry, then GetPluginFactory whenever a test asks for the factory.

#include "PinnedGraphicsLibrary.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace vst3test
{
class ZentrelBundle : public ::testing::Environment
{
public:
  void SetUp() override
  {
    PinGraphicsLibrary();
    sModule = dlopen(ZENTREL_BUNDLE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(sModule, nullptr) << dlerror();
    auto moduleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(sModule, "ModuleEntry"));
    sGetPluginFactory = reinterpret_cast<GetFactoryProc>(dlsym(sModule, "GetPluginFactory"));
    ASSERT_NE(moduleEntry, nullptr);
    ASSERT_NE(sGetPluginFactory, nullptr);
    ASSERT_TRUE(moduleEntry(sModule));
  }

  void TearDown() override
  {
    auto moduleExit = reinterpret_cast<bool (*)()>(dlsym(sModule, "ModuleExit"));
    EXPECT_TRUE(moduleExit());
    EXPECT_EQ(dlclose(sModule), 0);
  }

  // A new reference to the module's factory.
  static Steinberg::IPluginFactory* Factory() { return sGetPluginFactory(); }

private:
  static inline void* sModule = nullptr;
  static inline GetFactoryProc sGetPluginFactory = nullptr;
};
} // namespace vst3test
