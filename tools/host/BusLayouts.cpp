/*
 * Builds JUCE bus layouts from two channel counts and asks a plug-in whether it supports them. The
 * first input and first output bus get the main count and the second input bus gets the sidechain
 * count; every other bus is disabled. acceptsLayout answers false where makeLayout would throw.
 */
#include "BusLayouts.h"

#include <stdexcept>

namespace
{
    juce::AudioChannelSet channelSet (int channels)
    {
        // A count of 0 or less disables the bus; 1 gives mono and 2 gives stereo.
        return channels > 0 ? juce::AudioChannelSet::canonicalChannelSet (channels) : juce::AudioChannelSet::disabled();
    }
}

juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioProcessor& plugin, int mainChannels, int sidechainChannels)
{
    const auto inputBuses = plugin.getBusCount (true);

    if (sidechainChannels > 0 && inputBuses < 2)
        throw std::runtime_error ("the plug-in has no sidechain input bus");

    juce::AudioProcessor::BusesLayout layout;

    // One entry per bus the plug-in reports, so the layout's bus counts match the plug-in's.
    for (int bus = 0; bus < inputBuses; ++bus)
        layout.inputBuses.add (bus == 0 ? channelSet (mainChannels)
                                        : bus == 1 ? channelSet (sidechainChannels) : juce::AudioChannelSet::disabled());

    for (int bus = 0; bus < plugin.getBusCount (false); ++bus)
        layout.outputBuses.add (bus == 0 ? channelSet (mainChannels) : juce::AudioChannelSet::disabled());

    return layout;
}

bool acceptsLayout (const juce::AudioProcessor& plugin, int mainChannels, int sidechainChannels)
{
    // Repeats makeLayout's sidechain check so that a plug-in without a sidechain yields false
    // instead of an exception.
    if (sidechainChannels > 0 && plugin.getBusCount (true) < 2)
        return false;

    return plugin.checkBusesLayoutSupported (makeLayout (plugin, mainChannels, sidechainChannels));
}
