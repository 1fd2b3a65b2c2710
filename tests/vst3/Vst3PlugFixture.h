#pragma once

#include "Vst3TestHost.h"
#include "Vst3TestPlug.h"

#include <gtest/gtest.h>

namespace vst3test
{
// A test plug-in held through the one reference it starts with, initialised as a host would.
class Vst3PlugTest : public ::testing::Test
{
protected:
  Vst3PlugTest() : plug(new Vst3TestPlug)
  {
    plug->initialize(nullptr);
    plug->changes.clear();
  }
  ~Vst3PlugTest() override { plug->release(); }

  Vst3TestPlug* plug;
};
} // namespace vst3test
