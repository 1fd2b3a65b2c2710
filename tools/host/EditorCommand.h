#pragma once

#include "CommandLine.h"

#include <ostream>

// Opens the plug-in's editor in a window on the X display, prints the parameters, performs the
// gestures with synthesised pointer events (XTest), shows it for the given time, saves a PNG of
// the editor's area of the screen and prints the parameters again. Throws std::runtime_error.
void runEditor (const EditorOptions& options, std::ostream& out);
