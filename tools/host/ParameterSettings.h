#pragma once

#include "CommandLine.h"
#include "JuceModules.h"

#include <string>
#include <vector>

// Finds a parameter by its index (all digits) or by its exact name; throws std::runtime_error
// when there is none or when the name is shared by several parameters.
juce::AudioProcessorParameter& findParameter (juce::AudioProcessor& plugin, const std::string& nameOrIndex);

// Sets each parameter's normalised value in order, as a host's automation would.
void applySettings (juce::AudioProcessor& plugin, const std::vector<ParameterSetting>& settings);
