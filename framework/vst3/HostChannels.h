#pragma once

#include "Vst3Buses.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <algorithm>
#include <vector>

// The host's bus buffers of one process call, laid out as the flat channel lists that
// IPlugProcessor::ProcessBuffers takes: each bus's channels from the bus's first channel on.
// A channel of an inactive bus, of a bus the host does not pass, beyond the host's or the bus's
// channel count, or with null buffers stays null, which the processor reads as silence or
// discards. Attaching allocates nothing.
template <class Sample>
class HostChannels
{
public:
  HostChannels(int nInputs, int nOutputs)
    : mInputs(static_cast<size_t>(nInputs), nullptr)
    , mOutputs(static_cast<size_t>(nOutputs), nullptr)
  {
  }

  void Attach(const Vst3Buses& buses, const Steinberg::Vst::ProcessData& data)
  {
    Place(buses, Steinberg::Vst::kInput, data.inputs, data.numInputs, mInputs);
    Place(buses, Steinberg::Vst::kOutput, data.outputs, data.numOutputs, mOutputs);
  }

  const Sample* const* Inputs() const { return mInputs.data(); }
  int NInputs() const { return static_cast<int>(mInputs.size()); }
  Sample* const* Outputs() const { return mOutputs.data(); }
  int NOutputs() const { return static_cast<int>(mOutputs.size()); }

private:
  static Sample** ChannelsOf(const Steinberg::Vst::AudioBusBuffers& bus);

  template <class Channel>
  static void Place(const Vst3Buses& buses, Steinberg::Vst::BusDirection direction,
                    const Steinberg::Vst::AudioBusBuffers* hostBuses, Steinberg::int32 nHostBuses,
                    std::vector<Channel*>& channels)
  {
    std::fill(channels.begin(), channels.end(), nullptr);
    const int nBuses = hostBuses != nullptr ? std::min<int>(nHostBuses, buses.Count(direction)) : 0;
    for (int b = 0; b < nBuses; ++b)
    {
      const Vst3Buses::Bus* bus = buses.Get(direction, b);
      Sample** hostChannels = ChannelsOf(hostBuses[b]);
      if (!bus->active || hostChannels == nullptr)
        continue;
      const int n = std::min<int>(hostBuses[b].numChannels, bus->maxChannels);
      for (int c = 0; c < n; ++c)
        channels[static_cast<size_t>(bus->firstChannel + c)] = hostChannels[c];
    }
  }

  std::vector<const Sample*> mInputs;
  std::vector<Sample*> mOutputs;
};

template <>
inline float** HostChannels<float>::ChannelsOf(const Steinberg::Vst::AudioBusBuffers& bus)
{
  return bus.channelBuffers32;
}

template <>
inline double** HostChannels<double>::ChannelsOf(const Steinberg::Vst::AudioBusBuffers& bus)
{
  return bus.channelBuffers64;
}
