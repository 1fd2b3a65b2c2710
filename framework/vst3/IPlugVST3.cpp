/*
 * Implements the object's reference counting, interface lookup, component entries and state for
 * IPlugVST3. Bus queries and activation go to mBuses, and activation and reset go to the plug-in's
 * hooks. State passes through an IByteChunk: getState appends the host-bypass int32 after
 * SerializeState's bytes, and setState reads the whole stream, restores the chunk, then takes the
 * flag that follows it. Entries that run plug-in code go through vst3guard::Result, which turns an
 * escaping exception into an error code.
 */
#include "IPlugVST3.h"

#include "EntryGuard.h"
#include "IByteChunk.h"
#include "Utf16.h"
#include "Vst3Stream.h"

namespace Vst = Steinberg::Vst;
using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kNotImplemented;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

// The 32- and 64-bit channel lists are sized once, from the buses' total channel counts, so
// process can attach buffers without allocating.
IPlugVST3::IPlugVST3(const InstanceInfo&, const Config& config)
  : IPlugAPIBase(config)
  , IPlugProcessor(config)
  , mBuses(*this)
  , mChannels32(mBuses.TotalChannels(Vst::kInput), mBuses.TotalChannels(Vst::kOutput))
  , mChannels64(mBuses.TotalChannels(Vst::kInput), mBuses.TotalChannels(Vst::kOutput))
{
}

IPlugVST3::~IPlugVST3()
{
  // Drops the handler reference that setComponentHandler took, when terminate has not already
  // dropped it.
  if (mComponentHandler != nullptr)
    mComponentHandler->release();
}

tresult PLUGIN_API IPlugVST3::queryInterface(const Steinberg::TUID iid, void** obj)
{
  if (obj == nullptr)
    return kInvalidArgument;
  using Steinberg::FUnknownPrivate::iidEqual;
  void* found = nullptr;
  // FUnknown resolves through IAudioProcessor and IPluginBase through IComponent. All bases share
  // one reference count, so every successful lookup adds one reference that the caller must
  // release.
  if (iidEqual(iid, Steinberg::FUnknown::iid) || iidEqual(iid, Vst::IAudioProcessor::iid))
    found = static_cast<Vst::IAudioProcessor*>(this);
  else if (iidEqual(iid, Steinberg::IPluginBase::iid) || iidEqual(iid, Vst::IComponent::iid))
    found = static_cast<Vst::IComponent*>(this);
  else if (iidEqual(iid, Vst::IProcessContextRequirements::iid))
    found = static_cast<Vst::IProcessContextRequirements*>(this);
  else if (iidEqual(iid, Vst::IEditController::iid))
    found = static_cast<Vst::IEditController*>(this);
  *obj = found;
  // *obj is written before this check, so a failed lookup leaves it null.
  if (found == nullptr)
    return kNoInterface;
  addRef();
  return kResultOk;
}

Steinberg::uint32 PLUGIN_API IPlugVST3::addRef()
{
  return ++mRefCount;
}

Steinberg::uint32 PLUGIN_API IPlugVST3::release()
{
  const Steinberg::uint32 remaining = --mRefCount;
  // The result is kept in a local so that the return does not read a deleted object. The count
  // starts at 1, and at 0 the object deletes itself.
  if (remaining == 0)
    delete this;
  return remaining;
}

tresult PLUGIN_API IPlugVST3::initialize(Steinberg::FUnknown*)
{
  return vst3guard::Result([&] {
    OnParamReset(kReset);
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::terminate()
{
  // Releasing the component handler is the only clean-up, and that call's result is the host's
  // answer.
  return setComponentHandler(nullptr);
}

// A single-component effect has no separate controller class.
tresult PLUGIN_API IPlugVST3::getControllerClassId(Steinberg::TUID)
{
  return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::setIoMode(Vst::IoMode)
{
  return kNotImplemented;
}

Steinberg::int32 PLUGIN_API IPlugVST3::getBusCount(Vst::MediaType type, Vst::BusDirection dir)
{
  // Only audio buses exist, so any other media type is counted as none.
  return type == Vst::kAudio ? mBuses.Count(dir) : 0;
}

tresult PLUGIN_API IPlugVST3::getBusInfo(Vst::MediaType type, Vst::BusDirection dir, Steinberg::int32 index,
                                         Vst::BusInfo& info)
{
  return vst3guard::Result([&] {
    const Vst3Buses::Bus* bus = type == Vst::kAudio ? mBuses.Get(dir, index) : nullptr;
    if (bus == nullptr)
      return kInvalidArgument;
    info = Vst::BusInfo{};
    info.mediaType = Vst::kAudio;
    info.direction = dir;
    // The channel count comes from the bus's current arrangement, so it follows
    // setBusArrangements.
    info.channelCount = Vst::SpeakerArr::getChannelCount(bus->arrangement);
    // The name is converted into the fixed String128 field, with its capacity in characters as the
    // limit.
    CopyUtf8ToUtf16(bus->name.c_str(), static_cast<int>(bus->name.size()), info.name,
                    static_cast<int>(sizeof info.name / sizeof info.name[0]));
    info.busType = bus->type;
    // Main buses start active, and auxiliary buses wait for activateBus.
    info.flags = bus->type == Vst::kMain ? Vst::BusInfo::kDefaultActive : 0;
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&)
{
  return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::activateBus(Vst::MediaType type, Vst::BusDirection dir, Steinberg::int32 index,
                                          Steinberg::TBool state)
{
  return vst3guard::Result([&] {
    // A non-audio type and an index that mBuses rejects both give kInvalidArgument.
    if (type != Vst::kAudio || !mBuses.Activate(dir, index, state != 0))
      return kInvalidArgument;
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::setActive(Steinberg::TBool state)
{
  return vst3guard::Result([&] {
    OnActivate(state != 0);
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getState(Steinberg::IBStream* state)
{
  if (state == nullptr)
    return kInvalidArgument;
  return vst3guard::Result([&] {
    IByteChunk chunk;
    if (!SerializeState(chunk))
      return kResultFalse;
    // The flag is written as an int32 so that getState and setState agree on its four bytes.
    const Steinberg::int32 hostBypass = mHostBypassed.load(std::memory_order_relaxed) ? 1 : 0;
    // A negative result from Put means that the chunk could not grow.
    if (chunk.Put(&hostBypass) < 0)
      return Steinberg::kOutOfMemory;
    return vst3stream::Write(*state, chunk) ? kResultOk : kResultFalse;
  });
}

tresult PLUGIN_API IPlugVST3::setState(Steinberg::IBStream* state)
{
  if (state == nullptr)
    return kInvalidArgument;
  return vst3guard::Result([&] {
    Steinberg::int64 start = 0;
    // The start position is needed only to put the stream back after the state. A stream that
    // cannot tell fails later, and only when bytes follow the state.
    const bool knowsStart = state->tell(&start) == kResultOk;
    IByteChunk chunk;
    if (!vst3stream::ReadToEnd(*state, chunk))
      return Steinberg::kOutOfMemory;

    // Example: a 100-byte chunk, the 4-byte flag and 6 foreign bytes make a 110-byte read.
    // chunkEnd is 100, Get moves stateEnd to 104, and the stream is seeked to start + 104. A
    // negative chunkEnd means the chunk was short.
    const int chunkEnd = UnserializeState(chunk, 0);
    Steinberg::int32 hostBypass = 0;
    int stateEnd = chunkEnd;
    // When the chunk ends exactly at the stream's end there is no flag, and hostBypass stays 0.
    if (chunkEnd >= 0 && chunkEnd < chunk.Size())
      stateEnd = chunk.Get(&hostBypass, chunkEnd);
    // The bypass is restored even when the state failed, falling back to off, so neither side
    // keeps a stale flag.
    RestoreHostBypass(stateEnd >= 0 ? hostBypass : 0);
    if (stateEnd < 0)
      return kResultFalse;

    // Bytes behind the state belong to whoever wrote them: leave the stream where they begin.
    if (stateEnd < chunk.Size()
        && (!knowsStart || state->seek(start + stateEnd, Steinberg::IBStream::kIBSeekSet, nullptr) != kResultOk))
      return kResultFalse;
    // Runs only once the chunk, the flag and the stream position are all settled.
    OnRestoreState();
    return kResultOk;
  });
}

// The controller reads parameters 0..n-1 from their objects, which the chunk has already set. The
// component and the controller are one object, so the processor takes the restored host bypass too:
// otherwise the next save would drop it.
void IPlugVST3::RestoreHostBypass(Steinberg::int32 flag)
{
  mBypassParameter.SetNormalized(flag);
  // Reading the normalised value back lets IsOn decide from what the parameter object kept, so
  // both sides hold one value.
  mHostBypassed.store(IPlugVST3BypassParameter::IsOn(mBypassParameter.GetNormalized()), std::memory_order_relaxed);
}

// The component's setState has already taken these bytes.
tresult PLUGIN_API IPlugVST3::setComponentState(Steinberg::IBStream*)
{
  return kResultOk;
}
