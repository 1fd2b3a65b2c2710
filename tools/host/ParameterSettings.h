#pragma once

#include "CommandLine.h"
#include "JuceModules.h"

#include <string>

// Finds a parameter by its index (all digits) or by its exact name; throws std::runtime_error
// when there is none or when the name is shared by several parameters.
juce::AudioProcessorParameter& findParameter (juce::AudioProcessor& plugin, const std::string& nameOrIndex);

// A setting bound to its parameter, with the normalised value as the float JUCE's parameters carry.
struct ResolvedSetting
{
    juce::AudioProcessorParameter* parameter = nullptr;
    float normalisedValue = 0.0f;

    // As a host's automation: the plug-in receives the value with its next block.
    void apply() const { parameter->setValueNotifyingHost (normalisedValue); }
    // The plug-in's own text for the value, e.g. "-12 dB".
    std::string valueText() const { return parameter->getText (normalisedValue, 1024).toStdString(); }
};

// A value text goes through the parameter's text parser (for VST3: the edit controller's
// getParamValueByString).
ResolvedSetting resolveSetting (juce::AudioProcessor& plugin, const ParameterSetting& setting);
