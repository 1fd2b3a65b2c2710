#pragma once

#include <string>
#include <vector>

// The samples of a 32-bit float or 16-bit PCM WAV file as float, the way JUCE's WAV reader
// delivers them (16-bit values scaled by 1/32768).
struct WavInput
{
  double sampleRate = 0.0;
  std::vector<std::vector<float>> channels;

  int Frames() const { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }
};

// Throws std::runtime_error for a file it cannot read or a sample format other than those two.
WavInput ReadWav(const std::string& path);
