#pragma once

#include "Vst3TestHost.h"
#include "Vst3TestPlug.h"

#include <gtest/gtest.h>

namespace vst3test
{
// A test plug-in held through the one reference it starts with, initialised and set up (48 kHz,
// blocks of up to 1024 frames) as a host would.
class Vst3PlugTest : public ::testing::Test
{
protected:
  Vst3PlugTest() : plug(new Vst3TestPlug)
  {
    plug->initialize(nullptr);
    Steinberg::Vst::ProcessSetup setup = MakeSetup(48000.0, 1024);
    plug->setupProcessing(setup);
    plug->changes.clear();
    plug->resets.clear();
  }
  ~Vst3PlugTest() override { plug->release(); }

  Vst3TestPlug* plug;
};
} // namespace vst3test
