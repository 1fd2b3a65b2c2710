#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"

// The silence flags of a process call's output buses: bit c of a bus's silenceFlags says that its
// channel c holds exactly 0.0 in every frame of the call. Allocation-free.
namespace vst3silence
{
// Bit c set for each of the bus's first 64 channels whose numSamples samples are all 0.0; a
// channel without a buffer is not flagged. An unsupported sample size flags nothing.
Steinberg::uint64 SilentChannels(const Steinberg::Vst::AudioBusBuffers& bus, Steinberg::int32 symbolicSampleSize,
                                 Steinberg::int32 numSamples);

// Sets every output bus's silenceFlags from what its channels hold.
void FlagSilentOutputs(Steinberg::Vst::ProcessData& data);

// Writes 0.0 into every output channel the host passed, and flags them silent.
void SilenceOutputs(Steinberg::Vst::ProcessData& data);
} // namespace vst3silence
