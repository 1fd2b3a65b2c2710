#pragma once

#include "CommandLine.h"

#include <ostream>

// Runs the input file through the plug-in block by block and writes the raw output; prints the
// run's settings, the latency, the frames processed and the levels of every channel.
void runRender (const RenderOptions& options, std::ostream& out);
