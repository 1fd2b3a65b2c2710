#pragma once

#include "JuceModules.h"

#include <pluginterfaces/base/funknown.h>

#include <string>
#include <vector>

// Raw VST3 component state: the bytes IComponent::getState writes, without JUCE's wrapping.
std::vector<char> readComponentState (juce::AudioPluginInstance& plugin);

// The result codes of the two restore calls (0 = kResultOk).
struct StateRestoreResults
{
    Steinberg::tresult component = Steinberg::kResultOk;
    Steinberg::tresult controller = Steinberg::kResultOk;
};

// Hands the bytes to IComponent::setState, then to the edit controller's setComponentState,
// as hosts do when they restore a session, whatever the first call returned. Throws
// std::runtime_error only when the plug-in has no component or no controller to call.
StateRestoreResults restoreComponentState (juce::AudioPluginInstance& plugin, const std::vector<char>& bytes);

std::vector<char> readBytesFile (const std::string& path);
void writeBytesFile (const std::string& path, const std::vector<char>& bytes);
