/*
 * Scans or clears the output buses of one process call, taking the 64-bit or the 32-bit channel
 * arrays as the call's symbolicSampleSize says. Any other size leaves the buffers untouched and
 * flags nothing. SilenceOutputs zeroes the buffers first and then calls FlagSilentOutputs, so its
 * flags come from rescanning the cleared samples rather than being set directly.
 */
#include "Vst3Silence.h"

#include <algorithm>

namespace Vst = Steinberg::Vst;

namespace
{
// silenceFlags holds 64 bits, so channels from index 64 on are never scanned or flagged.
constexpr int kFlagBits = 64;

template <class Sample>
Steinberg::uint64 SilentChannelsOf(Sample* const* channels, Steinberg::int32 numChannels, Steinberg::int32 numSamples)
{
  if (channels == nullptr)
    return 0;
  Steinberg::uint64 flags = 0;
  const int n = std::min<int>(numChannels, kFlagBits);
  for (int c = 0; c < n; ++c)
  {
    const Sample* samples = channels[c];
    // A negative sample count is taken as zero, and all_of over an empty range is true, so with
    // numSamples 0 every channel that has a buffer is flagged.
    if (samples != nullptr && std::all_of(samples, samples + std::max(numSamples, 0), [](Sample x) { return x == 0; }))
      flags |= Steinberg::uint64(1) << c;
  }
  return flags;
}

template <class Sample>
void Clear(Sample* const* channels, Steinberg::int32 numChannels, Steinberg::int32 numSamples)
{
  if (channels == nullptr)
    return;
  for (Steinberg::int32 c = 0; c < numChannels; ++c)
  {
    if (channels[c] != nullptr)
      std::fill_n(channels[c], std::max(numSamples, 0), Sample(0));
  }
}
Steinberg::uint64 SilentChannels(const Vst::AudioBusBuffers& bus, Steinberg::int32 symbolicSampleSize,
                                 Steinberg::int32 numSamples)
{
  if (symbolicSampleSize == Vst::kSample64)
    return SilentChannelsOf(bus.channelBuffers64, bus.numChannels, numSamples);
  if (symbolicSampleSize == Vst::kSample32)
    return SilentChannelsOf(bus.channelBuffers32, bus.numChannels, numSamples);
  return 0;
}
} // namespace

namespace vst3silence
{

void FlagSilentOutputs(Vst::ProcessData& data)
{
  if (data.outputs == nullptr)
    return;
  for (Steinberg::int32 b = 0; b < data.numOutputs; ++b)
    data.outputs[b].silenceFlags = SilentChannels(data.outputs[b], data.symbolicSampleSize, data.numSamples);
}

void SilenceOutputs(Vst::ProcessData& data)
{
  if (data.outputs == nullptr)
    return;
  for (Steinberg::int32 b = 0; b < data.numOutputs; ++b)
  {
    Vst::AudioBusBuffers& bus = data.outputs[b];
    if (data.symbolicSampleSize == Vst::kSample64)
      Clear(bus.channelBuffers64, bus.numChannels, data.numSamples);
    else if (data.symbolicSampleSize == Vst::kSample32)
      Clear(bus.channelBuffers32, bus.numChannels, data.numSamples);
  }
  // Since the flags come from a rescan, a channel with a null buffer stays unflagged here too.
  FlagSilentOutputs(data);
}
} // namespace vst3silence
