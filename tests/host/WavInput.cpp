/*
 * Reads a whole WAV file into memory, walks its RIFF chunks and turns the data chunk into one
 * float vector per channel. ReadLE decodes little-endian integers with a bounds check, and
 * SampleAt uses it to convert one sample to float. ReadWav records format, channel count, rate and
 * bit depth from the fmt chunk, and checks them once it reaches the data chunk, so a fmt chunk
 * must come before the data chunk.
 */
#include "WavInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Builds the value from the highest byte down, so the bytes 0x10, 0x27 give 0x2710 = 10000; throws
// before reading anything if nBytes would run past the end.
uint32_t ReadLE(const std::vector<unsigned char>& bytes, size_t pos, int nBytes)
{
  if (pos + static_cast<size_t>(nBytes) > bytes.size())
    throw std::runtime_error("WAV file cut short");
  uint32_t value = 0;
  for (int i = nBytes - 1; i >= 0; --i)
    value = value << 8 | bytes[pos + static_cast<size_t>(i)];
  return value;
}

float SampleAt(const std::vector<unsigned char>& bytes, size_t pos, uint16_t format)
{
  if (format == kFormatFloat)
  {
    const uint32_t bits = ReadLE(bytes, pos, 4);
    float sample = 0.0f;
    std::memcpy(&sample, &bits, sizeof sample);
    return sample;
  }
  // The two bytes are taken as signed, so 0xFFFF becomes -1 and -32768 maps to exactly -1.0.
  const auto value = static_cast<int16_t>(ReadLE(bytes, pos, 2));
  return static_cast<float>(value) / 32768.0f;
}
} // namespace

WavInput ReadWav(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read " + path);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    throw std::runtime_error("not a WAV file: " + path);

  uint16_t format = 0;
  uint16_t nChannels = 0;
  uint16_t bits = 0;
  WavInput wav;
  for (size_t pos = 12; pos + 8 <= bytes.size();)
  {
    const size_t size = ReadLE(bytes, pos + 4, 4);
    const size_t body = pos + 8;
    if (std::memcmp(bytes.data() + pos, "fmt ", 4) == 0)
    {
      format = static_cast<uint16_t>(ReadLE(bytes, body, 2));
      nChannels = static_cast<uint16_t>(ReadLE(bytes, body + 2, 2));
      wav.sampleRate = ReadLE(bytes, body + 4, 4);
      // Bits per sample sits at offset 14 of the fmt body; for the extensible format the real
      // format code is the first two bytes of the sub-format GUID at offset 24.
      bits = static_cast<uint16_t>(ReadLE(bytes, body + 14, 2));
      if (format == kFormatExtensible)
        format = static_cast<uint16_t>(ReadLE(bytes, body + 24, 2));
    }
    else if (std::memcmp(bytes.data() + pos, "data", 4) == 0)
    {
      const bool supported = (format == kFormatFloat && bits == 32) || (format == kFormatPcm && bits == 16);
      if (!supported || nChannels == 0)
        throw std::runtime_error("not a 32-bit float or 16-bit PCM WAV: " + path);
      const size_t frameBytes = static_cast<size_t>(nChannels) * bits / 8;
      // A declared size larger than the bytes present is cut to what the file holds, and a
      // trailing partial frame is dropped: 1001 bytes of stereo 16-bit give 250 frames.
      const size_t nFrames = std::min(size, bytes.size() - body) / frameBytes;
      wav.channels.assign(nChannels, std::vector<float>(nFrames));
      for (size_t frame = 0; frame < nFrames; ++frame)
        for (size_t c = 0; c < nChannels; ++c)
          wav.channels[c][frame] = SampleAt(bytes, body + frame * frameBytes + c * bits / 8, format);
      return wav;
    }
    // Chunk bodies are padded to an even length, so an odd size skips one extra byte.
    pos = body + size + (size & 1);
  }
  throw std::runtime_error("no audio data in " + path);
}
