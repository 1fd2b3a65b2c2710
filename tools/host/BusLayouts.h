#pragma once

#include "JuceModules.h"

// A layout by channel counts: the main input and output carry mainChannels, the sidechain
// (the second input bus) carries sidechainChannels or is disabled at 0; other buses are disabled.
struct ChannelCounts
{
    const char* name;
    int mainChannels;
    int sidechainChannels;
};

inline constexpr ChannelCounts namedLayouts[] = {
    { "mono", 1, 0 },
    { "stereo", 2, 0 },
    { "stereo+mono sidechain", 2, 1 },
    { "stereo+stereo sidechain", 2, 2 },
    { "mono+mono sidechain", 1, 1 },
};

// Throws std::runtime_error when a sidechain is asked of a plug-in with fewer than two input buses.
juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioProcessor& plugin, int mainChannels, int sidechainChannels);

bool acceptsLayout (const juce::AudioProcessor& plugin, int mainChannels, int sidechainChannels);
