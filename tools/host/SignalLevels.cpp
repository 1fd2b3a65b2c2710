#include "SignalLevels.h"

#include <cmath>

std::vector<ChannelLevels> measureLevels (const juce::AudioBuffer<float>& audio)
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
            const double sample = samples[frame];
            peak = std::max (peak, std::abs (sample));
            sumOfSquares += sample * sample;
        }

        levels.push_back ({ peak, frames > 0 ? std::sqrt (sumOfSquares / frames) : 0.0 });
    }

    return levels;
}
