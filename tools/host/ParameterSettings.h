#pragma once

#include "CommandLine.h"
#include "JuceModules.h"

#include <string>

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

// Finds the parameter by its index in the plug-in's list or by its name (letter case ignored;
// where the host bypass shares a name with a parameter of the plug-in's own, the plug-in's
// wins) and reads the value as parseParameterValue does. The plain range, the unit, the steps
// and the step texts come from the plug-in: its edit controller's normalizedParamToPlain at 0
// and 1, its parameter info and getParamStringByValue at each step; a plain value becomes
// normalised through its plainParamToNormalized. Throws std::runtime_error with a one-line
// message that starts with the option and its argument.
ResolvedSetting resolveSetting (juce::AudioPluginInstance& plugin, const ParameterSetting& setting);
