#pragma once

#include "pluginterfaces/vst/ivstaudioprocessor.h"

// The silence flags of a process call's output buses: bit c of a bus's silenceFlags says that its
// channel c holds exactly 0.0 in every frame of the call. Allocation-free.
namespace vst3silence
{
// Sets every output bus's silenceFlags from what its channels hold: bit c for each of its first 64
// channels whose samples are all 0.0. A channel without a buffer is not flagged, nor is any channel
// of an unsupported sample size.
void FlagSilentOutputs(Steinberg::Vst::ProcessData& data);

// Writes 0.0 into every output channel the host passed, and flags them silent.
void SilenceOutputs(Steinberg::Vst::ProcessData& data);
} // namespace vst3silence
