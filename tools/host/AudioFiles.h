#pragma once

#include "JuceModules.h"

#include <string>

struct AudioFile
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

// Reads a whole file in any of JUCE's basic formats (WAV, AIFF); throws std::runtime_error when it
// cannot, saying whether the file is missing or what it holds instead of a readable WAV.
AudioFile readAudioFile (const std::string& path);

// Writes a 32-bit float WAV, replacing any existing file.
void writeFloatWav (const std::string& path, const juce::AudioBuffer<float>& audio, double sampleRate);

// Writes the samples as interleaved little-endian float64, no header: the full precision that
// 64-bit processing yields, which no WAV that JUCE writes can hold.
void writeRawFloat64 (const std::string& path, const juce::AudioBuffer<double>& audio);
