#pragma once

#include "PluginLoader.h"

#include <ostream>

// Sample rate and block size at which the report prepares the plug-in to read latency and tail.
inline constexpr double infoSampleRate = 48000.0;
inline constexpr int infoBlockSize = 512;

// Prints the description, latency, tail, buses, accepted layouts and parameters, one
// "key: value" line or tab-separated row per item.
void printInfo (LoadedPlugin& plugin, std::ostream& out);

// One tab-separated row per parameter, after a "parameters: <count>" line.
void printParameters (juce::AudioProcessor& plugin, std::ostream& out);
