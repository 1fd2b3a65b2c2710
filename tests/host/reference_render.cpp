// zentrel-reference-render: the in-process chain that renders through zentrel-host are checked
// against. Zentrel runs on the headless base, ProcessBlock through the framework's ProcessBuffers,
// with the layout, precision, blocks and parameter changes of such a render, and the main outputs
// are written as interleaved little-endian float64.
//
// usage: zentrel-reference-render <in.wav> <out.raw> [--block N] [--double] [--mono]
//        [--sidechain sc.wav] [--set INDEX=NORMALISED]... [--change INDEX=NORMALISED@FRAME]...

#include "WavInput.h"
#include "Zentrel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// One host parameter value, normalised, that takes effect at the start of the block beginning at
// frame.
struct ParamChange
{
  int paramIdx = 0;
  double normalizedValue = 0.0;
  int frame = 0;
};

struct Options
{
  std::string input;
  std::string output;
  std::string sidechain;
  int blockSize = 512;
  bool doublePrecision = false;
  bool mono = false;
  std::vector<ParamChange> settings;  // all at frame 0, before the first block
  std::vector<ParamChange> changes;
};

// INDEX=NORMALISED[@FRAME]. JUCE's parameters carry normalised values as float, which the VST3
// host widens to double: the value is rounded the same way.
ParamChange ParseChange(const std::string& text, bool withFrame)
{
  const size_t equals = text.find('=');
  // The '@' is searched only after the '=', so "3=0.5@1024" splits into index 3, value 0.5 and
  // frame 1024; without a frame, at stays npos and the value's substr runs to the end of the text.
  const size_t at = withFrame ? text.find('@', equals) : std::string::npos;
  if (equals == std::string::npos || (withFrame && at == std::string::npos))
    throw std::runtime_error("bad parameter value: " + text);
  ParamChange change;
  change.paramIdx = std::stoi(text.substr(0, equals));
  change.normalizedValue = static_cast<double>(std::stof(text.substr(equals + 1, at - equals - 1)));
  change.frame = withFrame ? std::stoi(text.substr(at + 1)) : 0;
  return change;
}

Options ParseOptions(int argc, char* argv[])
{
  Options options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    // Consumes the following argument by advancing i, so an option's value is never also taken as
    // a positional argument.
    const auto value = [&] {
      if (i + 1 >= argc)
        throw std::runtime_error("missing value after " + argument);
      return std::string(argv[++i]);
    };
    if (argument == "--block")
      options.blockSize = std::stoi(value());
    else if (argument == "--double")
      options.doublePrecision = true;
    else if (argument == "--mono")
      options.mono = true;
    else if (argument == "--sidechain")
      options.sidechain = value();
    else if (argument == "--set")
      options.settings.push_back(ParseChange(value(), false));
    else if (argument == "--change")
      options.changes.push_back(ParseChange(value(), true));
    else if (argument.rfind("--", 0) == 0)
      throw std::runtime_error("unknown option: " + argument);
    else
      positional.push_back(argument);
  }
  if (positional.size() != 2 || options.blockSize < 1)
    throw std::runtime_error("usage: zentrel-reference-render <in.wav> <out.raw> [options]");
  options.input = positional[0];
  options.output = positional[1];
  // Render applies changes in this order as frames are reached; the stable sort keeps changes for
  // the same frame in command-line order, so the later one is the value that holds.
  std::stable_sort(options.changes.begin(), options.changes.end(),
                   [](const ParamChange& a, const ParamChange& b) { return a.frame < b.frame; });
  return options;
}

// The four processor inputs (main left and right, sidechain left and right) as the VST3 layer
// places a host's buses; a channel the layout lacks stays empty and is passed as null (silence).
template <class Sample>
std::vector<std::vector<Sample>> PlaceInputs(const WavInput& main, int nMainChannels, const WavInput* sidechain)
{
  const int frames = main.Frames();
  std::vector<std::vector<Sample>> inputs(4);
  for (int c = 0; c < nMainChannels; ++c)
    inputs[static_cast<size_t>(c)].assign(main.channels[static_cast<size_t>(c)].begin(),
                                          main.channels[static_cast<size_t>(c)].end());
  if (sidechain != nullptr)
  {
    // At most two sidechain channels are placed; a mono sidechain fills only slot 2, and slot 3
    // stays empty.
    for (size_t c = 0; c < std::min<size_t>(sidechain->channels.size(), 2); ++c)
    {
      // Cut or padded with silence to the main input's length, as the host does.
      std::vector<Sample>& channel = inputs[2 + c];
      const std::vector<float>& source = sidechain->channels[c];
      channel.assign(static_cast<size_t>(frames), Sample(0));
      std::copy_n(source.begin(), std::min<size_t>(source.size(), channel.size()), channel.begin());
    }
  }
  return inputs;
}

// Each block holds at most blockSize frames and ends early at the frame of the next pending
// change, so every change lands on a block start: with block 512 and a change at frame 700, the
// blocks are 0..512, 512..700, then 700..1212.
template <class Sample>
std::vector<std::vector<double>> Render(Zentrel& plug, const Options& options, const WavInput& main,
                                        int nMainChannels, const WavInput* sidechain)
{
  const int totalFrames = main.Frames();
  const std::vector<std::vector<Sample>> inputs = PlaceInputs<Sample>(main, nMainChannels, sidechain);
  std::vector<std::vector<Sample>> outputs(static_cast<size_t>(nMainChannels),
                                           std::vector<Sample>(static_cast<size_t>(totalFrames)));
  auto nextChange = options.changes.begin();
  for (int start = 0, frames = 0; start < totalFrames; start += frames)
  {
    // Applies every change set for this block's first frame before the block is processed.
    for (; nextChange != options.changes.end() && nextChange->frame == start; ++nextChange)
      plug.SetParameterFromHost(nextChange->paramIdx, nextChange->normalizedValue);
    const int blockEnd = nextChange != options.changes.end() ? nextChange->frame : totalFrames;
    frames = std::min(options.blockSize, blockEnd - start);

    const Sample* in[4];
    Sample* out[2] = {nullptr, nullptr};
    for (size_t c = 0; c < 4; ++c)
      in[c] = inputs[c].empty() ? nullptr : inputs[c].data() + start;
    for (size_t c = 0; c < outputs.size(); ++c)
      out[c] = outputs[c].data() + start;
    // Four input pointers are always passed; only the first nMainChannels output pointers are set,
    // and the second stays null for mono.
    plug.Process(in, 4, out, nMainChannels, frames);
  }
  std::vector<std::vector<double>> result;
  for (const std::vector<Sample>& channel : outputs)
    result.emplace_back(channel.begin(), channel.end());
  return result;
}

void WriteRawFloat64(const std::string& path, const std::vector<std::vector<double>>& channels)
{
  std::vector<unsigned char> bytes;
  // The frame count comes from the first channel; Render gives every output channel the same
  // length.
  const size_t frames = channels.empty() ? 0 : channels[0].size();
  for (size_t frame = 0; frame < frames; ++frame)
  {
    for (const std::vector<double>& channel : channels)
    {
      uint64_t bits = 0;
      std::memcpy(&bits, &channel[frame], sizeof bits);
      // Bytes go out lowest first, so the file is little-endian whatever the machine's byte order.
      for (int byte = 0; byte < 8; ++byte)
        bytes.push_back(static_cast<unsigned char>(bits >> (8 * byte)));
    }
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file)
    throw std::runtime_error("cannot write " + path);
}

void Run(const Options& options)
{
  const WavInput main = ReadWav(options.input);
  // With --mono only the first channel of the file is fed and one output is taken, even when the
  // file is stereo.
  const int nMainChannels = options.mono ? 1 : static_cast<int>(main.channels.size());
  if (nMainChannels > 2)
    throw std::runtime_error("the main input has more than two channels");
  WavInput sidechain;
  if (!options.sidechain.empty())
    sidechain = ReadWav(options.sidechain);
  const WavInput* sidechainInput = options.sidechain.empty() ? nullptr : &sidechain;

  // Initialize, then SetupProcessing with the file's rate and the block size as the maximum, then
  // the --set values, all before Render's first block.
  std::unique_ptr<Zentrel> plug(MakePlug(InstanceInfo{}));
  plug->Initialize();
  plug->SetupProcessing(main.sampleRate, options.blockSize);
  for (const ParamChange& setting : options.settings)
    plug->SetParameterFromHost(setting.paramIdx, setting.normalizedValue);

  WriteRawFloat64(options.output, options.doublePrecision
                                    ? Render<double>(*plug, options, main, nMainChannels, sidechainInput)
                                    : Render<float>(*plug, options, main, nMainChannels, sidechainInput));
}
} // namespace

int main(int argc, char* argv[])
{
  try
  {
    Run(ParseOptions(argc, argv));
    return 0;
  }
  catch (const std::exception& error)
  {
    // Any parse, read, format or write failure ends here with exit code 1 and no output file
    // written by Render.
    std::cerr << "error: " << error.what() << '\n';
    return 1;
  }
}
