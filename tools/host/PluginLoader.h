#pragma once

#include "JuceModules.h"

#include <memory>
#include <string>

struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Loads the first plug-in of a VST3 bundle the way JUCE-based hosts do: scan the bundle's
// factory, then create an instance from the description. Throws std::runtime_error on failure.
LoadedPlugin loadPlugin (const std::string& bundlePath, double sampleRate, int blockSize);
