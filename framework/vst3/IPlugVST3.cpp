#include "IPlugVST3.h"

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
  if (mComponentHandler != nullptr)
    mComponentHandler->release();
}

tresult PLUGIN_API IPlugVST3::queryInterface(const Steinberg::TUID iid, void** obj)
{
  if (obj == nullptr)
    return kInvalidArgument;
  using Steinberg::FUnknownPrivate::iidEqual;
  void* found = nullptr;
  if (iidEqual(iid, Steinberg::FUnknown::iid) || iidEqual(iid, Vst::IAudioProcessor::iid))
    found = static_cast<Vst::IAudioProcessor*>(this);
  else if (iidEqual(iid, Steinberg::IPluginBase::iid) || iidEqual(iid, Vst::IComponent::iid))
    found = static_cast<Vst::IComponent*>(this);
  else if (iidEqual(iid, Vst::IEditController::iid))
    found = static_cast<Vst::IEditController*>(this);
  *obj = found;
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
  if (remaining == 0)
    delete this;
  return remaining;
}

tresult PLUGIN_API IPlugVST3::initialize(Steinberg::FUnknown*)
{
  OnParamReset(kReset);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::terminate()
{
  setComponentHandler(nullptr);
  return kResultOk;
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
  return type == Vst::kAudio ? mBuses.Count(dir) : 0;
}

tresult PLUGIN_API IPlugVST3::getBusInfo(Vst::MediaType type, Vst::BusDirection dir, Steinberg::int32 index,
                                         Vst::BusInfo& info)
{
  const Vst3Buses::Bus* bus = type == Vst::kAudio ? mBuses.Get(dir, index) : nullptr;
  if (bus == nullptr)
    return kInvalidArgument;
  info = Vst::BusInfo{};
  info.mediaType = Vst::kAudio;
  info.direction = dir;
  info.channelCount = Vst::SpeakerArr::getChannelCount(bus->arrangement);
  CopyUtf8ToUtf16(bus->name.c_str(), static_cast<int>(bus->name.size()), info.name,
                  static_cast<int>(sizeof info.name / sizeof info.name[0]));
  info.busType = bus->type;
  info.flags = bus->type == Vst::kMain ? Vst::BusInfo::kDefaultActive : 0;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&)
{
  return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::activateBus(Vst::MediaType type, Vst::BusDirection dir, Steinberg::int32 index,
                                          Steinberg::TBool state)
{
  if (type != Vst::kAudio || !mBuses.Activate(dir, index, state != 0))
    return kInvalidArgument;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setActive(Steinberg::TBool state)
{
  OnActivate(state != 0);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getState(Steinberg::IBStream* state)
{
  if (state == nullptr)
    return kInvalidArgument;
  IByteChunk chunk;
  if (!SerializeState(chunk))
    return kResultFalse;
  vst3stream::Write(*state, chunk);
  vst3stream::WriteInt32(*state, mHostBypassed.load(std::memory_order_relaxed) ? 1 : 0);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setState(Steinberg::IBStream* state)
{
  if (state == nullptr)
    return kInvalidArgument;
  IByteChunk chunk;
  vst3stream::ReadToEnd(*state, chunk);
  const int end = UnserializeState(chunk, 0);
  // Where a short chunk leaves the stream (end is -1) is the host stream's affair.
  state->seek(end, Steinberg::IBStream::kIBSeekSet);
  Steinberg::int32 hostBypass = 0;
  if (!vst3stream::ReadInt32(*state, hostBypass))
    return kResultFalse;

  // The controller reads parameters 0..n-1 from their objects, which the chunk has already set.
  // The component and the controller are one object, so the processor takes the restored host
  // bypass too: otherwise the next save would drop it.
  mBypassParameter.SetNormalized(hostBypass);
  mHostBypassed.store(IPlugVST3BypassParameter::IsOn(mBypassParameter.GetNormalized()),
                      std::memory_order_relaxed);
  OnRestoreState();
  return kResultOk;
}

// The component's setState has already taken these bytes.
tresult PLUGIN_API IPlugVST3::setComponentState(Steinberg::IBStream*)
{
  return kResultOk;
}
