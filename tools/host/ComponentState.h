#pragma once

#include "JuceModules.h"

#include <string>
#include <vector>

// Raw VST3 component state: the bytes IComponent::getState writes, without JUCE's wrapping.
std::vector<char> readComponentState (juce::AudioPluginInstance& plugin);

// Hands the bytes to IComponent::setState, then to the edit controller's setComponentState,
// as hosts do when they restore a session. Throws std::runtime_error when either call fails.
void restoreComponentState (juce::AudioPluginInstance& plugin, const std::vector<char>& bytes);

std::vector<char> readBytesFile (const std::string& path);
void writeBytesFile (const std::string& path, const std::vector<char>& bytes);
