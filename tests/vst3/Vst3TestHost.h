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

#define VST3TEST_STACK_UNKNOWN                                                                          \
  tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override                        \
  {                                                                                                      \
    *obj = nullptr;                                                                                      \
    return Steinberg::kNoInterface;                                                                      \
  }                                                                                                      \
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                          \
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

// A seekable byte stream; reads stop at the end, seeks outside the data fail.
class MemoryStream : public Steinberg::IBStream
{
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

  VST3TEST_STACK_UNKNOWN

  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    const int32 n = std::max<int32>(0, std::min<int32>(numBytes, static_cast<int32>(mBytes.size()) - mPos));
    if (n > 0)
      std::memcpy(buffer, mBytes.data() + mPos, static_cast<size_t>(n));
    mPos += n;
    if (numBytesRead != nullptr)
      *numBytesRead = n;
    return kResultOk;
  }
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
  {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    mBytes.resize(std::max<size_t>(mBytes.size(), static_cast<size_t>(mPos + numBytes)));
    std::memcpy(mBytes.data() + mPos, bytes, static_cast<size_t>(numBytes));
    mPos += numBytes;
    if (numBytesWritten != nullptr)
      *numBytesWritten = numBytes;
    return kResultOk;
  }
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
  {
    const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? mPos : static_cast<int64>(mBytes.size());
    const int64 target = base + pos;
    if (target < 0 || target > static_cast<int64>(mBytes.size()))
      return kResultFalse;
    mPos = static_cast<int32>(target);
    if (result != nullptr)
      *result = mPos;
    return kResultOk;
  }
  tresult PLUGIN_API tell(int64* pos) override
  {
    *pos = mPos;
    return kResultOk;
  }

  const std::vector<uint8_t>& Bytes() const { return mBytes; }
  void Rewind() { mPos = 0; }

private:
  std::vector<uint8_t> mBytes;
  int32 mPos = 0;
};

class ParamValueQueue : public Vst::IParamValueQueue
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
