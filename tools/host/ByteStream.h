#pragma once

#include <pluginterfaces/base/ibstream.h>

#include <vector>

// An in-memory IBStream for the component state calls. It lives on the caller's stack for the
// duration of one call: reference counting is answered but never frees the object.
class ByteStream final : public Steinberg::IBStream
{
public:
    ByteStream() = default;
    explicit ByteStream (std::vector<char> initialBytes);

    const std::vector<char>& bytes() const { return data; }
    void rewind() { position = 0; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return --references; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 offset, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* result) override;

private:
    std::vector<char> data;
    Steinberg::int64 position = 0;
    Steinberg::uint32 references = 1;
};
