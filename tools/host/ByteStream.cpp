/*
 * Implements the VST3 IBStream over a growable byte vector with a single position shared by
 * reading and writing. Reads copy whatever remains, up to the request. Writes grow the vector as
 * needed, and seeks may move past the end. A caller passes bytes in for the plug-in to read, or
 * starts empty and collects what the plug-in writes through bytes().
 */
#include "ByteStream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

ByteStream::ByteStream (std::vector<char> initialBytes) : data (std::move (initialBytes)) {}

tresult PLUGIN_API ByteStream::queryInterface (const TUID iid, void** object)
{
    // Only FUnknown and IBStream are answered; each match adds a reference, which the caller's
    // release balances.
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IBStream::iid))
    {
        addRef();
        *object = static_cast<IBStream*> (this);
        return kResultOk;
    }

    *object = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API ByteStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytes < 0)
        return kInvalidArgument;

    const auto size = static_cast<int64> (data.size());
    // Example: with 10 bytes, position 8 and a request of 5, count is 2. A position past the end
    // makes size minus position negative, which clamps to 0, so the read succeeds with no bytes.
    const auto count = static_cast<int32> (std::clamp<int64> (size - position, 0, numBytes));

    if (count > 0)
        std::memcpy (buffer, data.data() + position, static_cast<size_t> (count));

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = count;

    return kResultOk;
}

tresult PLUGIN_API ByteStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return kInvalidArgument;

    // After a seek past the end, resize zero-fills the gap before the copy.
    const auto end = static_cast<size_t> (position + numBytes);

    if (end > data.size())
        data.resize (end);

    if (numBytes > 0)
        std::memcpy (data.data() + position, buffer, static_cast<size_t> (numBytes));

    position += numBytes;

    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;

    return kResultOk;
}

tresult PLUGIN_API ByteStream::seek (int64 offset, int32 mode, int64* result)
{
    int64 base = 0;

    switch (mode)
    {
        case kIBSeekSet: base = 0; break;
        case kIBSeekCur: base = position; break;
        case kIBSeekEnd: base = static_cast<int64> (data.size()); break;
        default: return kInvalidArgument;
    }

    // Positions beyond the end are allowed; only a negative result is refused, leaving the
    // position unchanged.
    if (base + offset < 0)
        return kInvalidArgument;

    position = base + offset;

    if (result != nullptr)
        *result = position;

    return kResultOk;
}

tresult PLUGIN_API ByteStream::tell (int64* result)
{
    if (result == nullptr)
        return kInvalidArgument;

    *result = position;
    return kResultOk;
}
