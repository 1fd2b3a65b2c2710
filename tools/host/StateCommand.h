#pragma once

#include "CommandLine.h"

#include <ostream>

// state save: writes a new instance's raw component state. state load: restores a file into a new
// instance, prints both restore result codes (a refused state is reported, not an error) and with
// --save writes the state that instance then has.
void runState (const StateOptions& options, std::ostream& out);
