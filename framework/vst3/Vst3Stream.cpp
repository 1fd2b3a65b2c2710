/*
 * Copies state between a host IBStream and an IByteChunk, reading through a 4096-byte stack buffer
 * and writing the chunk in one call.
 */
#include "Vst3Stream.h"

#include "IByteChunk.h"

#include <cstdint>

namespace vst3stream
{
bool ReadToEnd(Steinberg::IBStream& stream, IByteChunk& chunk)
{
  constexpr Steinberg::int32 kPieceSize = 4096;
  uint8_t piece[kPieceSize];
  for (;;)
  {
    Steinberg::int32 nRead = 0;
    // A count outside 1..4096 counts as the end, so PutBytes never gets a bad length.
    if (stream.read(piece, kPieceSize, &nRead) != Steinberg::kResultOk || nRead <= 0 || nRead > kPieceSize)
      return true;
    if (chunk.PutBytes(piece, nRead) < 0)
      return false;
  }
}

bool Write(Steinberg::IBStream& stream, const IByteChunk& chunk)
{
  if (chunk.Size() == 0)
    return true;
  Steinberg::int32 nWritten = 0;
  return stream.write(const_cast<uint8_t*>(chunk.GetData()), chunk.Size(), &nWritten) == Steinberg::kResultOk
         && nWritten == chunk.Size();
}
} // namespace vst3stream
