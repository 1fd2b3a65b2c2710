#pragma once

#include "JuceModules.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

// The VST3 interfaces behind a plug-in that JUCE hosts, for what JUCE's own interface does not
// offer. Each throws std::runtime_error when the plug-in lacks the interface.

Steinberg::Vst::IComponent& componentOf (juce::AudioPluginInstance& plugin);

// JUCE keeps the edit controller to itself; a single-component plug-in is its own controller.
Steinberg::Vst::IEditController& controllerOf (juce::AudioPluginInstance& plugin);

// The VST3 parameter ID of a parameter of a hosted VST3 plug-in.
Steinberg::Vst::ParamID parameterIdOf (const juce::AudioProcessorParameter& parameter);
