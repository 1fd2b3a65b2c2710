#include "Vst3Stream.h"

#include "IByteChunk.h"

#include <cstdint>

namespace vst3stream
{
void ReadToEnd(Steinberg::IBStream& stream, IByteChunk& chunk)
{
  constexpr Steinberg::int32 kPieceSize = 4096;
  uint8_t piece[kPieceSize];
  for (;;)
  {
    Steinberg::int32 nRead = 0;
    if (stream.read(piece, kPieceSize, &nRead) != Steinberg::kResultOk || nRead <= 0)
      return;
    if (chunk.PutBytes(piece, nRead < kPieceSize ? nRead : kPieceSize) < 0)
      return;
  }
}

bool ReadInt32(Steinberg::IBStream& stream, Steinberg::int32& value)
{
  Steinberg::int32 read = 0;
  Steinberg::int32 nRead = 0;
  if (stream.read(&read, sizeof read, &nRead) != Steinberg::kResultOk || nRead != sizeof read)
    return false;
  value = read;
  return true;
}

void Write(Steinberg::IBStream& stream, const IByteChunk& chunk)
{
  if (chunk.Size() > 0)
    stream.write(const_cast<uint8_t*>(chunk.GetData()), chunk.Size());
}

void WriteInt32(Steinberg::IBStream& stream, Steinberg::int32 value)
{
  stream.write(&value, sizeof value);
}
} // namespace vst3stream
