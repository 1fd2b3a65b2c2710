#pragma once

// Host-side objects a VST3 host hands to a plug-in, kept small for the tests: a memory stream, the
// parameter changes of one process call, a component handler that records edits, and helpers for
// the audio buffers of a process call. They live on the test's stack: reference counting is a
// no-op.

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vst3test
{
namespace Vst = Steinberg::Vst;
using Steinberg::int32;
using Steinberg::int64;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

// The ID under which the VST3 base lists the host bypass parameter, after the plug-in's own.
constexpr Vst::ParamID kHostBypass = 65536;

#define VST3TEST_STACK_UNKNOWN                                                                          \
  tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override                        \
  {                                                                                                      \
    *obj = nullptr;                                                                                      \
    return Steinberg::kNoInterface;                                                                      \
  }                                                                                                      \
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                          \
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

// A byte stream that behaves as the SDK's MemoryStream, which hosts hand to plug-ins: every call
// reports success; a seek takes any position, before the start and past the end included; a read
// yields what lies between the position and the end; a write grows the stream (a gap reads as
// zeros). Where the SDK's stream would read memory before its buffer (a read from a negative
// position), this one counts the read and yields zeros for those bytes, so that a test sees it.
// A write limit makes writes beyond it short, as a full disk would.
class MemoryStream : public Steinberg::IBStream
{
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

  VST3TEST_STACK_UNKNOWN

  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    const int64 size = static_cast<int64>(mBytes.size());
    int64 n = std::max<int64>(numBytes, 0);
    if (mPos + n > size)
      n = std::max<int64>(size - mPos, 0);
    if (n > 0 && mPos < 0)
      ++mReadsBeforeStart;
    auto* out = static_cast<uint8_t*>(buffer);
    for (int64 i = 0; i < n; ++i)
      out[i] = mPos + i >= 0 ? mBytes[static_cast<size_t>(mPos + i)] : 0;
    mPos = n > 0 ? mPos + n : std::max(mPos, size);
    if (numBytesRead != nullptr)
      *numBytesRead = static_cast<int32>(n);
    return kResultOk;
  }
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
  {
    if (buffer == nullptr)
      return Steinberg::kInvalidArgument;
    int64 n = std::max<int64>(numBytes, 0);
    if (mPos < 0)
      n = 0;
    n = std::max<int64>(std::min<int64>(n, mWriteLimit - mPos), 0);
    if (n > 0)
    {
      mBytes.resize(std::max<size_t>(mBytes.size(), static_cast<size_t>(mPos + n)));
      std::memcpy(mBytes.data() + mPos, buffer, static_cast<size_t>(n));
      mPos += n;
    }
    if (numBytesWritten != nullptr)
      *numBytesWritten = static_cast<int32>(n);
    return kResultOk;
  }
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
  {
    if (mode == kIBSeekSet)
      mPos = pos;
    else if (mode == kIBSeekCur)
      mPos += pos;
    else if (mode == kIBSeekEnd)
      mPos = static_cast<int64>(mBytes.size()) + pos;
    if (result != nullptr)
      *result = mPos;
    return kResultOk;
  }
  tresult PLUGIN_API tell(int64* pos) override
  {
    if (pos == nullptr)
      return Steinberg::kInvalidArgument;
    *pos = mPos;
    return kResultOk;
  }

  const std::vector<uint8_t>& Bytes() const { return mBytes; }
  void Rewind() { mPos = 0; }
  int64 Position() const { return mPos; }
  int ReadsBeforeStart() const { return mReadsBeforeStart; }
  void LimitWrites(int64 maxBytes) { mWriteLimit = maxBytes; }

private:
  std::vector<uint8_t> mBytes;
  int64 mPos = 0;
  int mReadsBeforeStart = 0;
  int64 mWriteLimit = INT32_MAX;
};

// A stream whose every call reports failure.
class FailingStream : public Steinberg::IBStream
{
public:
  VST3TEST_STACK_UNKNOWN

  tresult PLUGIN_API read(void*, int32, int32* numBytesRead) override { return Fail(numBytesRead); }
  tresult PLUGIN_API write(void*, int32, int32* numBytesWritten) override { return Fail(numBytesWritten); }
  tresult PLUGIN_API seek(int64, int32, int64*) override { return kResultFalse; }
  tresult PLUGIN_API tell(int64*) override { return kResultFalse; }

private:
  static tresult Fail(int32* count)
  {
    if (count != nullptr)
      *count = 0;
    return kResultFalse;
  }
};

class ParamValueQueue final : public Vst::IParamValueQueue
{
public:
  ParamValueQueue(Vst::ParamID id, std::vector<std::pair<int32, double>> points) : mId(id), mPoints(std::move(points)) {}

  VST3TEST_STACK_UNKNOWN

  Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override
  {
    if (index < 0 || index >= getPointCount())
      return kResultFalse;
    sampleOffset = mPoints[static_cast<size_t>(index)].first;
    value = mPoints[static_cast<size_t>(index)].second;
    return kResultOk;
  }
  tresult PLUGIN_API addPoint(int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
  Vst::ParamID mId;
  std::vector<std::pair<int32, double>> mPoints;
};

// The queues of one process call, in the order they were added.
class ParameterChanges : public Vst::IParameterChanges
{
public:
  VST3TEST_STACK_UNKNOWN

  ParameterChanges& Add(Vst::ParamID id, std::vector<std::pair<int32, double>> points)
  {
    mQueues.emplace_back(id, std::move(points));
    return *this;
  }
  int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mQueues.size()); }
  Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
  {
    return index >= 0 && index < getParameterCount() ? &mQueues[static_cast<size_t>(index)] : nullptr;
  }
  Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID&, int32&) override { return nullptr; }

private:
  std::vector<ParamValueQueue> mQueues;
};

class RecordingHandler : public Vst::IComponentHandler
{
public:
  struct Edit
  {
    std::string kind;
    Vst::ParamID id;
    double value;
    bool operator==(const Edit& other) const { return kind == other.kind && id == other.id && value == other.value; }
  };

  VST3TEST_STACK_UNKNOWN

  tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return Record("begin", id, 0.0); }
  tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue value) override { return Record("perform", id, value); }
  tresult PLUGIN_API endEdit(Vst::ParamID id) override { return Record("end", id, 0.0); }
  tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }

  std::vector<Edit> edits;

private:
  tresult Record(const char* kind, Vst::ParamID id, double value)
  {
    edits.push_back({kind, id, value});
    return kResultOk;
  }
};

#undef VST3TEST_STACK_UNKNOWN

// One bus of host buffers: owned channel memory plus the pointer array the host passes.
template <class Sample>
struct BusBuffers
{
  BusBuffers(int nChannels, int nFrames, Sample fill = 0)
    : channels(static_cast<size_t>(nChannels), std::vector<Sample>(static_cast<size_t>(nFrames), fill))
  {
    for (auto& channel : channels)
      pointers.push_back(channel.data());
  }

  Vst::AudioBusBuffers Bus()
  {
    Vst::AudioBusBuffers bus;
    bus.numChannels = static_cast<int32>(channels.size());
    SetChannels(bus, pointers.empty() ? nullptr : pointers.data());
    return bus;
  }

  static void SetChannels(Vst::AudioBusBuffers& bus, Sample** pointers);

  std::vector<std::vector<Sample>> channels;
  std::vector<Sample*> pointers;
};

template <>
inline void BusBuffers<float>::SetChannels(Vst::AudioBusBuffers& bus, float** p)
{
  bus.channelBuffers32 = p;
}

template <>
inline void BusBuffers<double>::SetChannels(Vst::AudioBusBuffers& bus, double** p)
{
  bus.channelBuffers64 = p;
}

template <class Sample>
constexpr int32 SampleSizeOf()
{
  return sizeof(Sample) == sizeof(double) ? Vst::kSample64 : Vst::kSample32;
}

// A process call's data over the given buses.
template <class Sample>
Vst::ProcessData MakeProcessData(std::vector<Vst::AudioBusBuffers>& inputs, std::vector<Vst::AudioBusBuffers>& outputs,
                                 int nFrames, Vst::IParameterChanges* changes = nullptr)
{
  Vst::ProcessData data;
  data.symbolicSampleSize = SampleSizeOf<Sample>();
  data.numSamples = nFrames;
  data.numInputs = static_cast<int32>(inputs.size());
  data.inputs = inputs.empty() ? nullptr : inputs.data();
  data.numOutputs = static_cast<int32>(outputs.size());
  data.outputs = outputs.empty() ? nullptr : outputs.data();
  data.inputParameterChanges = changes;
  return data;
}

inline Vst::ProcessSetup MakeSetup(double sampleRate, int maxBlock, int32 sampleSize = Vst::kSample64)
{
  Vst::ProcessSetup setup{};
  setup.processMode = Vst::kRealtime;
  setup.symbolicSampleSize = sampleSize;
  setup.maxSamplesPerBlock = maxBlock;
  setup.sampleRate = sampleRate;
  return setup;
}

inline std::u16string ToU16(const Vst::TChar* text)
{
  return std::u16string(text);
}
} // namespace vst3test
