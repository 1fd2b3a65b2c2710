/*
 * Converts UTF-8 into fixed-size UTF-16 fields. DecodeCodePoint reads one code point at a time,
 * with ReadLeadByte giving the sequence's length and lowest legal value. CopyUtf8ToUtf16 writes
 * each code point as one or two units until the field is full.
 */
#include "Utf16.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

struct SequenceStart
{
  int continuationBytes;
  char32_t leadBits;
  char32_t smallestCodePoint;
};

// Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF never start a valid sequence.
bool ReadLeadByte(unsigned char lead, SequenceStart& start)
{
  if (lead >= 0xC2 && lead <= 0xDF)
    start = {1, static_cast<char32_t>(lead & 0x1F), 0x80};
  else if (lead >= 0xE0 && lead <= 0xEF)
    start = {2, static_cast<char32_t>(lead & 0x0F), 0x800};
  else if (lead >= 0xF0 && lead <= 0xF4)
    start = {3, static_cast<char32_t>(lead & 0x07), 0x10000};
  else
    return false;
  return true;
}

// Decodes the code point at bytes[pos] and advances pos past it; an invalid sequence costs one byte.
char32_t DecodeCodePoint(const unsigned char* bytes, int length, int& pos)
{
  const unsigned char lead = bytes[pos++];
  if (lead < 0x80)
    return lead;

  SequenceStart start{};
  // On failure pos has only moved past the lead byte, so the bytes after it are read again as new
  // sequences.
  if (!ReadLeadByte(lead, start) || pos + start.continuationBytes > length)
    return kReplacementCharacter;

  char32_t codePoint = start.leadBits;
  for (int i = 0; i < start.continuationBytes; ++i)
  {
    const unsigned char next = bytes[pos + i];
    if ((next & 0xC0) != 0x80)
      return kReplacementCharacter;
    // Example: 0xC3 0xA9 has one continuation byte and lead bits 0x03, giving (0x03 << 6) | 0x29 =
    // U+00E9.
    codePoint = (codePoint << 6) | (next & 0x3F);
  }

  // 0xE0 0x80 0x80 decodes to 0, below the 0x800 that three-byte sequences need, so it is
  // overlong.
  const bool overlong = codePoint < start.smallestCodePoint;
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (overlong || surrogate || codePoint > 0x10FFFF)
    return kReplacementCharacter;
  pos += start.continuationBytes;
  return codePoint;
}

} // namespace

void CopyUtf8ToUtf16(const char* source, int sourceSize, char16_t* dest, int destSize)
{
  if (destSize <= 0)
    return;

  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  int length = 0;
  while (length < sourceSize && bytes[length] != 0)
    ++length;

  // One unit is held back for the terminator: destSize 4 holds at most three units.
  const int capacity = destSize - 1;
  int written = 0;
  int pos = 0;
  while (pos < length)
  {
    const char32_t codePoint = DecodeCodePoint(bytes, length, pos);
    if (codePoint < 0x10000)
    {
      if (written + 1 > capacity)
        break;
      dest[written++] = static_cast<char16_t>(codePoint);
    }
    else
    {
      if (written + 2 > capacity)
        break;
      const char32_t offset = codePoint - 0x10000;
      // U+1F600 has offset 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is
      // 0xDC00 + 0x200 = 0xDE00.
      dest[written++] = static_cast<char16_t>(0xD800 + (offset >> 10));
      dest[written++] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
  }
  while (written < destSize)
    dest[written++] = 0;
}
