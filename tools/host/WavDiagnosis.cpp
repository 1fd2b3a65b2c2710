/*
 * Explains from a file's bytes alone why no WAV reader accepted it. explainUnreadableWav reads the
 * 12-byte RIFF header, naming other common formats by their first bytes when the file does not
 * start with RIFF or RF64. It then walks the chunks to the format chunk, and explainFormat turns
 * that chunk into a message about an unsupported encoding or, when the format itself is readable,
 * about damage elsewhere. The stream is read forward from its current position, and each message
 * is a single line.
 */
#include "WavDiagnosis.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
    // Appended to every unsupported-encoding message.
    const char* const readableEncodings = "readable are 8, 16, 24 and 32-bit integer PCM and 32-bit float";

    std::vector<unsigned char> readBytes (std::istream& file, std::size_t count)
    {
        std::vector<unsigned char> bytes (count);
        file.read (reinterpret_cast<char*> (bytes.data()), static_cast<std::streamsize> (count));
        // Shrunk to what was actually read, so callers detect a short file by the vector's size.
        bytes.resize (static_cast<std::size_t> (file.gcount()));
        return bytes;
    }

    std::uint32_t littleEndian (const std::vector<unsigned char>& bytes, std::size_t offset, std::size_t size)
    {
        std::uint32_t value = 0;

        // Builds the value from the highest byte down: the bytes 0x10 0x00 0x00 0x00 with size 4
        // give 16.
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | bytes[offset + i];

        return value;
    }

    bool startsWith (const std::vector<unsigned char>& bytes, std::size_t offset, const std::string& text)
    {
        // Returns false instead of reading past the end when too few bytes remain.
        return bytes.size() >= offset + text.size() && std::equal (text.begin(), text.end(), bytes.begin() + static_cast<long> (offset));
    }

    // Four bytes as text, with anything unprintable as \xNN.
    std::string quoted (const std::vector<unsigned char>& bytes, std::size_t offset)
    {
        std::string text = "'";

        for (std::size_t i = offset; i < std::min (bytes.size(), offset + 4); ++i)
        {
            if (std::isprint (bytes[i]) != 0)
            {
                text += static_cast<char> (bytes[i]);
            }
            else
            {
                // Room for a backslash, x, two hex digits and the terminator; a zero byte shows as
                // \x00.
                char escaped[5];
                std::snprintf (escaped, sizeof (escaped), "\\x%02X", bytes[i]);
                text += escaped;
            }
        }

        return text + "'";
    }

    // The formats people most often mistake for WAV, by their first bytes.
    std::string otherFormat (const std::vector<unsigned char>& head)
    {
        if (startsWith (head, 0, "OggS")) return ", an Ogg file";
        if (startsWith (head, 0, "fLaC")) return ", a FLAC file";
        // MP3 begins either with an ID3 tag or with a frame sync: 0xFF followed by a byte whose
        // top three bits are set.
        if (startsWith (head, 0, "ID3") || (head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)) return ", an MP3 file";
        if (startsWith (head, 0, "FORM")) return ", an AIFF or other IFF file";
        // MP4 and M4A files carry their ftyp box type at offset 4, after the box size.
        if (startsWith (head, 4, "ftyp")) return ", an MP4 or M4A file";
        return "";
    }

    std::string encodingName (std::uint32_t tag)
    {
        switch (tag)
        {
            case 0x0002: return "Microsoft ADPCM";
            case 0x0006: return "A-law";
            case 0x0007: return "mu-law";
            case 0x0011: return "IMA ADPCM";
            case 0x0055: return "MPEG layer 3";
            case 0x674f: case 0x6750: case 0x6751: case 0x676f: case 0x6770: case 0x6771: return "Ogg Vorbis";
            default: break;
        }

        // Unlisted tags are shown in hex: tag 0x1234 becomes "format tag 0x1234".
        char text[32];
        std::snprintf (text, sizeof (text), "format tag 0x%04X", tag);
        return text;
    }

    std::string unsupported (const std::string& encoding)
    {
        return "a WAV file with unsupported encoding: " + encoding + "; " + readableEncodings;
    }

    // The format chunk's body: what it says, or why it cannot be read.
    std::string explainFormat (const std::vector<unsigned char>& format)
    {
        // 16 bytes hold every field read below: the tag at 0, channels at 2, rate at 4 and bits
        // per sample at 14.
        if (format.size() < 16)
            return "a WAV file whose format chunk is cut short";

        auto tag = littleEndian (format, 0, 2);
        const auto channels = littleEndian (format, 2, 2);
        const auto rate = littleEndian (format, 4, 4);
        const auto bits = littleEndian (format, 14, 2);

        // The extensible form needs 40 bytes to reach the sub-format at offset 24.
        if (tag == 0xFFFE)
        {
            if (format.size() < 40)
                return "a WAV file whose extensible format chunk is cut short";

            tag = littleEndian (format, 24, 2); // the sub-format GUID begins with the format tag
        }

        // Only integer PCM (1) and float (3) get past this point; any other tag is named by its
        // encoding.
        if (tag != 1 && tag != 3)
            return unsupported (encodingName (tag));

        // A 64-bit float file ends here as unsupported 64-bit float.
        if (bits > 32 || bits == 0)
            return unsupported (std::to_string (bits) + "-bit " + (tag == 3 ? "float" : "integer PCM"));

        if (channels == 0)
            return "a WAV file with no channels";

        if (rate == 0)
            return "a WAV file with a sample rate of 0";

        // Every checked field is readable, so the message points to damage elsewhere in the file.
        return "a damaged WAV file (its format, " + std::to_string (channels) + " channel(s) of " + std::to_string (bits)
               + "-bit " + (tag == 3 ? "float" : "PCM") + " at " + std::to_string (rate) + " Hz, is readable)";
    }
}

std::string explainUnreadableWav (std::istream& file)
{
    // 12 bytes: the RIFF or RF64 id, the file size and the WAVE form type.
    const auto head = readBytes (file, 12);

    if (head.empty())
        return "an empty file, not a WAV file";

    if (! startsWith (head, 0, "RIFF") && ! startsWith (head, 0, "RF64"))
        return "not a WAV file: it starts with " + quoted (head, 0) + otherFormat (head);

    // A file with a RIFF or RF64 id but fewer than 12 bytes ends here; one shorter than four bytes
    // has already failed the id check above.
    if (head.size() < 12)
        return "a WAV file cut short in its header";

    if (! startsWith (head, 8, "WAVE"))
        return "a RIFF file of the form " + quoted (head, 8) + ", not a WAV file";

    // Walk the chunks to the format chunk; a corrupt size ends the walk at the end of the file.
    for (;;)
    {
        const auto header = readBytes (file, 8);

        if (header.size() < 8)
            return "a WAV file without a format chunk";

        // Each chunk header is a four-byte id followed by a four-byte little-endian body size.
        const auto size = littleEndian (header, 4, 4);

        if (startsWith (header, 0, "fmt "))
            return explainFormat (readBytes (file, std::min<std::uint32_t> (size, 64)));

        // Chunk bodies are padded to an even length, so an odd size skips one extra byte: size 7
        // skips 8.
        file.seekg (static_cast<std::streamoff> (size + (size & 1)), std::ios::cur);

        // A failed seek ends the walk with the same message as a missing format chunk.
        if (! file)
            return "a WAV file without a format chunk";
    }
}
