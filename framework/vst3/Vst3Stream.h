#pragma once

#include "pluginterfaces/base/ibstream.h"

class IByteChunk;

// Moving saved state between a host's stream and the framework's chunk.
namespace vst3stream
{
// Appends everything from the stream's position on, until a read yields no more bytes or reports
// failure (some hosts' streams report failure at their end). False when the chunk could not take
// the bytes (out of memory).
bool ReadToEnd(Steinberg::IBStream& stream, IByteChunk& chunk);

// False when the write reported failure or took fewer bytes than the chunk holds.
bool Write(Steinberg::IBStream& stream, const IByteChunk& chunk);
} // namespace vst3stream
