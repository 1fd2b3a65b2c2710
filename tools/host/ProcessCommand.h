#pragma once

#include "CommandLine.h"

#include <ostream>

// Runs the input file through the plug-in block by block and writes the raw output; prints the
// latency, the frames processed and the levels of every input and output channel.
void runProcess (const ProcessOptions& options, std::ostream& out);
