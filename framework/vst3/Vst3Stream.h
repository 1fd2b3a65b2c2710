#pragma once

#include "pluginterfaces/base/ibstream.h"

class IByteChunk;

// Moving saved state between a host's stream and the framework's chunk.
namespace vst3stream
{
// Appends everything from the stream's position on, until a read yields no bytes or fails.
void ReadToEnd(Steinberg::IBStream& stream, IByteChunk& chunk);

// False unless all four bytes were read.
bool ReadInt32(Steinberg::IBStream& stream, Steinberg::int32& value);

// The stream's write results are not examined: a short write leaves a short state.
void Write(Steinberg::IBStream& stream, const IByteChunk& chunk);
void WriteInt32(Steinberg::IBStream& stream, Steinberg::int32 value);
} // namespace vst3stream
