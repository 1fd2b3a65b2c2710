/*
 * Adapts the plug-in base to the AAX host through three pieces. A host parameter list carries a
 * relaxed-atomic cache of normalized values, the whole state is saved and restored as one chunk
 * keyed by the unique ID, and each render maps the context's channel pointers onto the instance's
 * own buffers. Initialize must run before rendering: it registers parameters, reads the sample
 * rate and channel counts from the controller, and resets the processor. Render resets again
 * whenever the block grows or an earlier reset or render failed, with mRenderPrepared as the flag.
 */
#include "IPlugAAX.h"

#include "AaxEntryGuard.h"
#include "IByteChunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Reads a stem format through the given controller getter and returns its channel count, for
// example 2 for stereo; a failed query counts as 0 channels.
int StemChannels(AAX_IController& controller, AAX_Result (AAX_IController::*getFormat)(AAX_EStemFormat*) const)
{
  AAX_EStemFormat format = AAX_eStemFormat_None;
  return (controller.*getFormat)(&format) == AAX_SUCCESS ? AaxStemChannelCount(format) : 0;
}
} // namespace

// The side-chain slot is the first channel after the main input bus, and exists only when the
// input has more channels than that bus: a 2-channel main bus with 3 input channels gives 2,
// otherwise -1.
IPlugAAX::IPlugAAX(const InstanceInfo&, const Config& config)
  : IPlugAPIBase(config)
  , IPlugProcessor(config)
  , mHostValues(new std::atomic<double>[static_cast<size_t>(NParams())])
  , mSideChainSlot(MaxNChannels(ERoute::kInput) > MaxNBusChannels(ERoute::kInput, 0)
                     ? MaxNBusChannels(ERoute::kInput, 0)
                     : -1)
  , mRenderInputs(static_cast<size_t>(MaxNChannels(ERoute::kInput)), nullptr)
  , mRenderOutputs(static_cast<size_t>(MaxNChannels(ERoute::kOutput)), nullptr)
{
  // The atomic array is allocated without initial values, so each slot is set to 0.0 before any
  // host read.
  for (int i = 0; i < NParams(); ++i)
    mHostValues[i].store(0.0, std::memory_order_relaxed);
}

AAX_Result IPlugAAX::Initialize(AAX_IController* controller)
{
  return GuardedAaxEntry([&] {
    if (controller == nullptr)
      return AAX_ERROR_NULL_OBJECT;
    // Rebuilds the host list and its cached values, then applies every parameter through
    // OnParamReset.
    RegisterHostParameters();
    OnParamReset(kReset);

    // The current rate is kept if the controller gives none; channel counts are capped by the main
    // input bus and by all output channels.
    double sampleRate = GetSampleRate();
    if (controller->GetSampleRate(&sampleRate) == AAX_SUCCESS)
      SetSampleRate(sampleRate);
    mNumRenderInputs = std::min(StemChannels(*controller, &AAX_IController::GetInputStemFormat),
                                MaxNBusChannels(ERoute::kInput, 0));
    mNumRenderOutputs = std::min(StemChannels(*controller, &AAX_IController::GetOutputStemFormat),
                                 MaxNChannels(ERoute::kOutput));
    // If OnReset throws, the flag stays false and the guard returns the error, so the next render
    // resets again.
    mRenderPrepared = false;
    OnReset();
    mRenderPrepared = true;
    return AAX_SUCCESS;
  });
}

void IPlugAAX::RegisterHostParameters()
{
  // Clearing first keeps a repeated Initialize from duplicating entries. Host IDs are the 1-based
  // parameter index as text, so parameter 0 is "1". Typeless and meter parameters are skipped, and
  // the master bypass goes last with index -1.
  mHostParameters.clear();
  for (int i = 0; i < NParams(); ++i)
  {
    const IParam* param = GetParam(i);
    if (param->Type() == IParam::kTypeNone || param->IsMeter())
      continue;
    mHostParameters.push_back({std::to_string(i + 1), i});
    PushHostValue(i);
  }
  mHostParameters.push_back({kMasterBypassID, -1});
}

const IPlugAAX::HostParameter* IPlugAAX::FindHostParameter(const char* paramID) const
{
  if (paramID == nullptr)
    return nullptr;
  for (const HostParameter& parameter : mHostParameters)
  {
    if (parameter.id == paramID)
      return &parameter;
  }
  return nullptr;
}

void IPlugAAX::PushHostValue(int paramIdx)
{
  // The cache holds the parameter's normalized value as read back, which the host getter returns
  // without touching the parameter.
  mHostValues[paramIdx].store(GetParam(paramIdx)->GetNormalized(), std::memory_order_relaxed);
}

double IPlugAAX::HostValue(const HostParameter& parameter) const
{
  // A negative index marks the master bypass, which keeps its own atomic rather than a parameter.
  if (parameter.paramIdx < 0)
    return mMasterBypassValue.load(std::memory_order_relaxed);
  return mHostValues[parameter.paramIdx].load(std::memory_order_relaxed);
}

AAX_Result IPlugAAX::GetNumberOfParameters(int32_t* numParameters) const
{
  *numParameters = static_cast<int32_t>(mHostParameters.size());
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetMasterBypassParameter(std::string* paramID) const
{
  return GuardedAaxEntry([&] {
    *paramID = kMasterBypassID;
    return AAX_SUCCESS;
  });
}

AAX_Result IPlugAAX::GetParameterIDFromIndex(int32_t index, std::string* paramID) const
{
  return GuardedAaxEntry([&] {
    if (index < 0 || index >= static_cast<int32_t>(mHostParameters.size()))
      return AAX_ERROR_INVALID_PARAMETER_ID;
    *paramID = mHostParameters[static_cast<size_t>(index)].id;
    return AAX_SUCCESS;
  });
}

AAX_Result IPlugAAX::GetParameterName(const char* paramID, std::string* name) const
{
  return GuardedAaxEntry([&] {
    const HostParameter* parameter = FindHostParameter(paramID);
    if (parameter == nullptr)
      return AAX_ERROR_INVALID_PARAMETER_ID;
    *name = parameter->paramIdx < 0 ? kMasterBypassID : GetParam(parameter->paramIdx)->GetName();
    return AAX_SUCCESS;
  });
}

AAX_Result IPlugAAX::GetParameterNormalizedValue(const char* paramID, double* value) const
{
  const HostParameter* parameter = FindHostParameter(paramID);
  if (parameter == nullptr)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  *value = HostValue(*parameter);
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::UpdateParameterNormalizedValue(const char* paramID, double value)
{
  return GuardedAaxEntry([&] {
    const HostParameter* parameter = FindHostParameter(paramID);
    if (parameter == nullptr)
      return AAX_ERROR_INVALID_PARAMETER_ID;
    // Non-finite values are dropped but still report success; the bypass value is clamped to 0..1.
    if (!std::isfinite(value))
      return AAX_SUCCESS;
    if (parameter->paramIdx < 0)
    {
      mMasterBypassValue.store(std::clamp(value, 0.0, 1.0), std::memory_order_relaxed);
      return AAX_SUCCESS;
    }
    // After setting, the cache is refreshed from the parameter rather than from the host's number,
    // then the plug-in is told with source kHost.
    GetParam(parameter->paramIdx)->SetNormalized(value);
    PushHostValue(parameter->paramIdx);
    OnParamChange(parameter->paramIdx, kHost, -1);
    return AAX_SUCCESS;
  });
}

void IPlugAAX::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  if (paramIdx >= 0 && paramIdx < NParams())
    mHostValues[paramIdx].store(normalizedValue, std::memory_order_relaxed);
}

AAX_CTypeID IPlugAAX::StateChunkID() const
{
  return static_cast<AAX_CTypeID>(GetUniqueID());
}

AAX_Result IPlugAAX::GetNumberOfChunks(int32_t* numChunks) const
{
  *numChunks = 1;
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const
{
  // Only index 0 exists; any other index gets ID 0 and an error.
  if (index != 0)
  {
    *chunkID = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
  }
  *chunkID = StateChunkID();
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const
{
  return GuardedAaxEntry([&] {
    if (chunkID != StateChunkID())
    {
      *size = 0;
      return AAX_ERROR_INVALID_CHUNK_ID;
    }
    // The size comes from serializing the full state; GetChunk serializes again and copies that
    // many bytes into mData, which the host sized from this call.
    IByteChunk state;
    SerializeState(state);
    *size = static_cast<uint32_t>(state.Size());
    return AAX_SUCCESS;
  });
}

AAX_Result IPlugAAX::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const
{
  return GuardedAaxEntry([&] {
    if (chunkID != StateChunkID())
      return AAX_ERROR_INVALID_CHUNK_ID;
    IByteChunk state;
    SerializeState(state);
    chunk->mSize = state.Size();
    if (state.Size() > 0)
      std::memcpy(chunk->mData, state.GetData(), static_cast<size_t>(state.Size()));
    return AAX_SUCCESS;
  });
}

AAX_Result IPlugAAX::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
  return GuardedAaxEntry([&] {
    if (chunkID != StateChunkID())
      return AAX_ERROR_INVALID_CHUNK_ID;
    IByteChunk state;
    state.PutBytes(chunk->mData, chunk->mSize);
    UnserializeState(state, 0);
    // Every registered parameter's cache is refreshed so the host reads the restored values, and
    // the change count then rises so the host sees the new state.
    for (const HostParameter& parameter : mHostParameters)
    {
      if (parameter.paramIdx >= 0)
        PushHostValue(parameter.paramIdx);
    }
    OnRestoreState();
    mNumChanges.fetch_add(1, std::memory_order_relaxed);
    return AAX_SUCCESS;
  });
}

AAX_Result IPlugAAX::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const
{
  if (chunk->mChunkID != StateChunkID())
  {
    *isEqual = false;
    return AAX_ERROR_INVALID_CHUNK_ID;
  }
  *isEqual = CompareState(chunk->mData, chunk->mSize);
  return AAX_SUCCESS;
}

AAX_Result IPlugAAX::GetNumberOfChanges(int32_t* numChanges) const
{
  *numChanges = mNumChanges.load(std::memory_order_relaxed);
  return AAX_SUCCESS;
}

bool IPlugAAX::CompareState(const uint8_t* data, int size) const
{
  // The last NParams() doubles of the chunk are compared with the current parameter values: with 3
  // parameters and a 100-byte chunk, the values start at byte 76. A mismatch, a null buffer or a
  // chunk shorter than those bytes gives false.
  const int paramBytes = NParams() * static_cast<int>(sizeof(double));
  if (data == nullptr || size < paramBytes)
    return false;
  const uint8_t* values = data + (size - paramBytes);
  for (int i = 0; i < NParams(); ++i)
  {
    double stored = 0.0;
    std::memcpy(&stored, values + i * sizeof(double), sizeof stored);
    if (stored != GetParam(i)->Value())
      return false;
  }
  return true;
}

void IPlugAAX::RenderCallback(AaxRenderContext* const* instances, int32_t numInstances)
{
  for (int32_t i = 0; i < numInstances; ++i)
  {
    const AaxRenderContext& context = *instances[i];
    // The plug-in slot holds only instances that this base's create procedure made.
    static_cast<IPlugAAX*>(context.mPlugin)->RenderAudio(context);
  }
}

void IPlugAAX::RenderAudio(const AaxRenderContext& context)
{
  try
  {
    Render(context);
  }
  catch (...)
  {
    // A throwing render clears the prepared flag so the next call resets first, and this block
    // goes out as silence.
    mRenderPrepared = false;
    SilenceRender(context);
  }
}

void IPlugAAX::SilenceRender(const AaxRenderContext& context) const
{
  const int nFrames = *context.mNumSamples;
  // Only the channels mapped at Initialize are zeroed, and nothing is written when the frame count
  // is not positive.
  for (int c = 0; c < mNumRenderOutputs && nFrames > 0; ++c)
    std::fill_n(context.mOutputs[c], nFrames, 0.0f);
}

void IPlugAAX::Render(const AaxRenderContext& context)
{
  const int nFrames = *context.mNumSamples;
  // The block size only grows: with 512 set, a 1024-frame call makes it 1024, or kMaxBlockSize if
  // that is smaller; a shorter call keeps 512.
  const bool grows = nFrames > GetBlockSize() && GetBlockSize() < kMaxBlockSize;
  if (grows || !mRenderPrepared)
  {
    mRenderPrepared = false;
    if (grows)
      SetBlockSize(std::min(nFrames, kMaxBlockSize));
    OnReset();
    mRenderPrepared = true;
  }
  // Both pointer arrays are cleared each call, so channels the host did not supply reach the
  // processor as null.
  std::fill(mRenderInputs.begin(), mRenderInputs.end(), nullptr);
  for (int c = 0; c < mNumRenderInputs; ++c)
    mRenderInputs[static_cast<size_t>(c)] = context.mInputs[c];
  // Index 0 is the main input's, so only a positive index fills the side-chain slot, and only when
  // the plug-in has one.
  const int32_t sideChainChannel = context.mSideChainChannel != nullptr ? *context.mSideChainChannel : 0;
  if (mSideChainSlot >= 0 && sideChainChannel > 0)
    mRenderInputs[static_cast<size_t>(mSideChainSlot)] = context.mInputs[sideChainChannel];
  std::fill(mRenderOutputs.begin(), mRenderOutputs.end(), nullptr);
  for (int c = 0; c < mNumRenderOutputs; ++c)
    mRenderOutputs[static_cast<size_t>(c)] = context.mOutputs[c];

  const int nInputs = static_cast<int>(mRenderInputs.size());
  const int nOutputs = static_cast<int>(mRenderOutputs.size());
  // A bypass value above 0.5 passes input through instead of processing.
  if (mMasterBypassValue.load(std::memory_order_relaxed) > 0.5)
    PassThroughBuffers(mRenderInputs.data(), nInputs, mRenderOutputs.data(), nOutputs, nFrames);
  else
    ProcessBuffers(mRenderInputs.data(), nInputs, mRenderOutputs.data(), nOutputs, nFrames);
}
