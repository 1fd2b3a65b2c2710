// zentrel-chain-render-fixture: hands the stored-render fixture to the host tests.
//   zentrel-chain-render-fixture list             one line per case: index, name, sample rate, keyed
//   zentrel-chain-render-fixture write INDEX DIR  DIR/in.wav (the main inputs), DIR/key.wav and
//       DIR/key-left.wav (the sidechain, both channels and the left alone, for keyed cases),
//       DIR/state.bin (the VST3 state that sets the case's values, host bypass off) and
//       DIR/expected.raw (the stored outputs, interleaved little-endian float64)

#include "StoredRenders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using chainrenders::Case;
using chainrenders::kFrames;

template <class T>
void Append(std::vector<unsigned char>& bytes, const T& value)
{
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// A 32-bit float WAV of the given input channels of a case.
std::vector<unsigned char> Wav(const Case& c, const std::vector<int>& channels)
{
  const auto count = static_cast<std::uint16_t>(channels.size());
  const auto rate = static_cast<std::uint32_t>(c.sampleRate);
  const std::uint32_t dataBytes = 4u * count * kFrames;
  std::vector<unsigned char> bytes;
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  Append(bytes, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + dataBytes));
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Append(bytes, std::uint32_t{16});
  Append(bytes, std::uint16_t{3});  // IEEE float
  Append(bytes, count);
  Append(bytes, rate);
  Append(bytes, static_cast<std::uint32_t>(rate * 4u * count));
  Append(bytes, static_cast<std::uint16_t>(4u * count));
  Append(bytes, std::uint16_t{32});
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  Append(bytes, dataBytes);
  for (int frame = 0; frame < kFrames; ++frame)
    for (int channel : channels)
      Append(bytes, chainrenders::Input(c, channel, frame));
  return bytes;
}

// Editor block of zeros, the case's ten values, the host-bypass flag off.
std::vector<unsigned char> State(const Case& c)
{
  std::vector<unsigned char> bytes(12, 0);
  for (double value : c.values)
    Append(bytes, value);
  Append(bytes, std::int32_t{0});
  return bytes;
}

std::vector<unsigned char> Expected(int caseIdx)
{
  std::vector<unsigned char> bytes;
  for (int frame = 0; frame < kFrames; ++frame)
    for (int channel = 0; channel < 2; ++channel)
      Append(bytes, chainrenders::Stored(caseIdx, channel, frame));
  return bytes;
}

int Write(int caseIdx, const std::string& dir)
{
  const Case& c = chainrenders::kCases[caseIdx];
  bool ok = WriteFile(dir + "/in.wav", Wav(c, {0, 1})) && WriteFile(dir + "/state.bin", State(c)) &&
            WriteFile(dir + "/expected.raw", Expected(caseIdx));
  if (c.keyed)
    ok = ok && WriteFile(dir + "/key.wav", Wav(c, {2, 3})) && WriteFile(dir + "/key-left.wav", Wav(c, {2}));
  if (!ok)
    std::cerr << "cannot write into " << dir << '\n';
  return ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc == 2 && std::strcmp(argv[1], "list") == 0)
  {
    for (int i = 0; i < chainrenders::kNumCases; ++i)
    {
      const Case& c = chainrenders::kCases[i];
      std::printf("%d\t%s\t%.0f\t%d\n", i, c.name, c.sampleRate, c.keyed ? 1 : 0);
    }
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "write") == 0)
  {
    const int caseIdx = std::atoi(argv[2]);
    if (caseIdx >= 0 && caseIdx < chainrenders::kNumCases)
      return Write(caseIdx, argv[3]);
  }
  std::fprintf(stderr, "usage: %s list | write INDEX DIR\n", argv[0]);
  return 2;
}
