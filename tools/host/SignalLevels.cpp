/*
 * Measures the peak and root-mean-square level of each channel of a double buffer and converts
 * linear levels to decibels.
 */
#include "SignalLevels.h"

#include <cmath>
#include <limits>

std::vector<ChannelLevels> measureLevels (const juce::AudioBuffer<double>& audio)
{
    std::vector<ChannelLevels> levels;
    const auto frames = audio.getNumSamples();

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* samples = audio.getReadPointer (channel);
        double peak = 0.0;
        double sumOfSquares = 0.0;

        for (int frame = 0; frame < frames; ++frame)
        {
            peak = std::max (peak, std::abs (samples[frame]));
            sumOfSquares += samples[frame] * samples[frame];
        }

        // An empty buffer gives an RMS of 0 instead of dividing by zero; the samples 0.5 and -0.5
        // give a peak of 0.5 and an RMS of 0.5.
        levels.push_back ({ peak, frames > 0 ? std::sqrt (sumOfSquares / frames) : 0.0 });
    }

    return levels;
}

double toDecibels (double level)
{
    // 1.0 gives 0 dB and 0.5 about -6.02 dB; zero and negative levels give minus infinity.
    return level > 0.0 ? 20.0 * std::log10 (level) : -std::numeric_limits<double>::infinity();
}
