#pragma once

#include "JuceModules.h"

#include <vector>

struct ChannelLevels
{
    double peak = 0.0;
    double rms = 0.0;
};

// Peak of the absolute sample values and root mean square, one entry per channel.
std::vector<ChannelLevels> measureLevels (const juce::AudioBuffer<double>& audio);

// 20 log10 of a linear level; minus infinity for silence.
double toDecibels (double level);
