/*
 * Implements the audio-processor side of IPlugVST3: bus arrangements, sample sizes, set-up and
 * process. Set-up and reset clear mPrepared before they run plug-in code and set it only after
 * OnReset returns. Process reads mPrepared to choose between the plug-in's processing and silent
 * outputs. Each block first applies the host's parameter changes. It then attaches the host's
 * buffers to the channel lists for the block's sample size, and processes them or passes them
 * through according to the host-bypass flag.
 */
#include "IPlugVST3.h"

#include "EntryGuard.h"
#include "Vst3Silence.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <cmath>

namespace Vst = Steinberg::Vst;
using Steinberg::kInvalidArgument;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::tresult;

namespace
{
bool IsSupportedSampleSize(Steinberg::int32 symbolicSampleSize)
{
  return symbolicSampleSize == Vst::kSample32 || symbolicSampleSize == Vst::kSample64;
}
} // namespace

tresult PLUGIN_API IPlugVST3::setBusArrangements(Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                 Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts)
{
  // kResultFalse when mBuses refuses the arrangements.
  return vst3guard::Result(
    [&] { return mBuses.SetArrangements(inputs, numIns, outputs, numOuts) ? kResultTrue : kResultFalse; });
}

tresult PLUGIN_API IPlugVST3::getBusArrangement(Vst::BusDirection dir, Steinberg::int32 index,
                                                Vst::SpeakerArrangement& arr)
{
  return vst3guard::Result([&] {
    const Vst3Buses::Bus* bus = mBuses.Get(dir, index);
    if (bus == nullptr)
      return kInvalidArgument;
    arr = bus->arrangement;
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(Steinberg::int32 symbolicSampleSize)
{
  return IsSupportedSampleSize(symbolicSampleSize) ? kResultTrue : kResultFalse;
}

Steinberg::uint32 PLUGIN_API IPlugVST3::getLatencySamples()
{
  return static_cast<Steinberg::uint32>(GetLatency());
}

Steinberg::uint32 PLUGIN_API IPlugVST3::getTailSamples()
{
  return Vst::kNoTail;
}

Steinberg::uint32 PLUGIN_API IPlugVST3::getProcessContextRequirements()
{
  return 0;
}

void IPlugVST3::Reset()
{
  // Clearing the flag first means a throw from OnReset leaves the processor unprepared, so process
  // outputs silence instead of running a half-reset plug-in.
  mPrepared.store(false, std::memory_order_relaxed);
  OnReset();
  mPrepared.store(true, std::memory_order_relaxed);
}

tresult PLUGIN_API IPlugVST3::setupProcessing(Vst::ProcessSetup& setup)
{
  // Checked before anything changes, so a refused set-up keeps the previous rate, block size and
  // prepared state.
  if (!IsSupportedSampleSize(setup.symbolicSampleSize) || !AcceptsSetup(setup.sampleRate, setup.maxSamplesPerBlock))
    return kResultFalse;
  return vst3guard::Result([&] {
    // The processor is unprepared from the first change on, so a throw from SetSampleRate or
    // SetBlockSize also leaves silence.
    mPrepared.store(false, std::memory_order_relaxed);
    SetSampleRate(setup.sampleRate);
    SetBlockSize(setup.maxSamplesPerBlock);
    Reset();
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::setProcessing(Steinberg::TBool state)
{
  return vst3guard::Result([&] {
    // Stopping resets the plug-in, and starting changes nothing.
    if (state == 0)
      Reset();
    return kResultOk;
  });
}

void IPlugVST3::ApplyParameterChanges(Vst::IParameterChanges* changes)
{
  if (changes == nullptr)
    return;
  const Steinberg::int32 nQueues = changes->getParameterCount();
  for (Steinberg::int32 q = 0; q < nQueues; ++q)
  {
    Vst::IParamValueQueue* queue = changes->getParameterData(q);
    if (queue == nullptr)
      continue;
    const Steinberg::int32 nPoints = queue->getPointCount();
    Steinberg::int32 offset = 0;
    Vst::ParamValue value = 0.0;
    // Only the last point counts. Points at offsets 0, 64 and 128 with values 0.2, 0.5 and 0.7 set
    // the parameter to 0.7 and pass offset 128 to OnParamChange. Empty queues and failed reads are
    // skipped.
    if (nPoints <= 0 || queue->getPoint(nPoints - 1, offset, value) != kResultOk || !std::isfinite(value))
      continue;

    const Vst::ParamID id = queue->getParameterId();
    if (id == IPlugVST3BypassParameter::kID)
    {
      // The bypass goes to the processor flag only; the controller's bypass object is not written
      // here.
      mHostBypassed.store(IPlugVST3BypassParameter::IsOn(value), std::memory_order_relaxed);
      continue;
    }
    if (IParam* param = ParamOfID(id))
    {
      param->SetNormalized(value);
      // OnParamChange gets kHost and the point's sample offset.
      OnParamChange(static_cast<int>(id), kHost, offset);
    }
  }
}

template <class Sample>
void IPlugVST3::ProcessAudio(HostChannels<Sample>& channels, const Vst::ProcessData& data)
{
  // Attach rebuilds the channel lists for this block, so pointers from the previous block never
  // reach the plug-in.
  channels.Attach(mBuses, data);
  if (mHostBypassed.load(std::memory_order_relaxed))
    PassThroughBuffers(channels.Inputs(), channels.NInputs(), channels.Outputs(), channels.NOutputs(),
                       data.numSamples);
  else
    ProcessBuffers(channels.Inputs(), channels.NInputs(), channels.Outputs(), channels.NOutputs(),
                   data.numSamples);
}

tresult IPlugVST3::Process(Vst::ProcessData& data)
{
  // Parameter changes are applied before any early return, so they are not lost in a block with an
  // unsupported sample size or while the processor is unprepared.
  ApplyParameterChanges(data.inputParameterChanges);
  if (!IsSupportedSampleSize(data.symbolicSampleSize))
    return kInvalidArgument;
  if (!mPrepared.load(std::memory_order_relaxed))
  {
    vst3silence::SilenceOutputs(data);
    // A block without frames still succeeds while the processor is unprepared.
    return data.numSamples > 0 ? Steinberg::kNotInitialized : kResultOk;
  }

  if (data.symbolicSampleSize == Vst::kSample64)
    ProcessAudio(mChannels64, data);
  else
    ProcessAudio(mChannels32, data);
  // The silence flags are set after the audio is written, from the output contents.
  vst3silence::FlagSilentOutputs(data);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::process(Vst::ProcessData& data)
{
  // If Process throws, the second lambda silences the outputs, so the block goes out silent.
  return vst3guard::Result([&] { return Process(data); }, [&] { vst3silence::SilenceOutputs(data); });
}
