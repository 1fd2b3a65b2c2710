/*
 * Loads the built test module the way a Linux host does: dlopen, then ModuleEntry,
 * GetPluginFactory and the factory calls, then the final release, ModuleExit and dlclose. It
 * checks that the factory's URL field holds the bundle resource folder the build expects, and that
 * this folder exists.
 */
#include "PinnedGraphicsLibrary.h"

#include "pluginterfaces/base/ipluginbase.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Steinberg;

// Loads the test bundle as a Linux VST3 host does: dlopen, ModuleEntry, GetPluginFactory, and back.
TEST(TestBundle, LoadsFindsItsResourceFolderAndUnloads)
{
  vst3test::PinGraphicsLibrary();
  void* module = dlopen(ZENTREL_TEST_BUNDLE_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // All three symbols are looked up before any of them is checked, and each is then asserted
  // non-null before it is called.
  auto moduleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(module, "ModuleEntry"));
  auto moduleExit = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit"));
  auto getPluginFactory = reinterpret_cast<GetFactoryProc>(dlsym(module, "GetPluginFactory"));
  ASSERT_NE(moduleEntry, nullptr);
  ASSERT_NE(moduleExit, nullptr);
  ASSERT_NE(getPluginFactory, nullptr);

  ASSERT_TRUE(moduleEntry(module));
  IPluginFactory* factory = getPluginFactory();
  ASSERT_NE(factory, nullptr);
  // A second GetPluginFactory call returns the same factory with one more reference, so the
  // release that follows leaves exactly one.
  EXPECT_EQ(getPluginFactory(), factory);
  EXPECT_EQ(factory->release(), 1u);

  PFactoryInfo info;
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_EQ(std::string(info.url), ZENTREL_TEST_BUNDLE_RESOURCES);
  EXPECT_TRUE(std::filesystem::is_directory(ZENTREL_TEST_BUNDLE_RESOURCES));
  EXPECT_EQ(factory->countClasses(), 1);

  // The last reference is dropped before ModuleExit, and only then is the library closed.
  EXPECT_EQ(factory->release(), 0u);
  EXPECT_TRUE(moduleExit());
  EXPECT_EQ(dlclose(module), 0);
}
