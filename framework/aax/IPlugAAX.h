#pragma once

#include "AAX_IEffect.h"
#include "AaxRenderContext.h"
#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// The AAX plug-in base: the instance as the host's data model sees it (host
// parameters, the state chunk, effect initialisation) and its render path.
//
// Host parameters exist for the declared parameters (those with a type) that
// are not meters, under the ID index + 1 as text, followed by "Master Bypass".
//
// No C++ exception leaves an entry: each entry that runs plug-in code or
// allocates answers AAX_ERROR_UNKNOWN_EXCEPTION when something threw; the
// render callback outputs silence for that call. Normalised values that are
// not finite are ignored.
class IPlugAAX : public IPlugAPIBase, public IPlugProcessor, public AAX_IEffectParameters
{
public:
  static constexpr const char* kMasterBypassID = "Master Bypass";

  IPlugAAX(const InstanceInfo&, const Config& config);

  // Effect initialisation: registers the host parameters, applies every
  // parameter once (OnParamReset(kReset)) so that nothing runs on unset
  // values, stores the host's sample rate and layout, then OnReset.
  AAX_Result Initialize(AAX_IController* controller) override;

  AAX_Result GetNumberOfParameters(int32_t* numParameters) const override;
  AAX_Result GetMasterBypassParameter(std::string* paramID) const override;
  AAX_Result GetParameterIDFromIndex(int32_t index, std::string* paramID) const override;
  AAX_Result GetParameterName(const char* paramID, std::string* name) const override;
  AAX_Result GetParameterNormalizedValue(const char* paramID, double* value) const override;
  // Stores the value (rounded and clamped), then OnParamChange(idx, kHost, -1).
  AAX_Result UpdateParameterNormalizedValue(const char* paramID, double value) override;

  // One chunk, whose ID is the unique ID and whose data are SerializeState's bytes.
  AAX_Result GetNumberOfChunks(int32_t* numChunks) const override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const override;
  AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const override;
  AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const override;
  // Restores the state, pushes every value to the host's parameters, lets the
  // editor follow, and counts one change.
  AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
  AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const override;
  AAX_Result GetNumberOfChanges(int32_t* numChanges) const override;

  // An editor gesture: the host's copy of the parameter follows.
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;

  // Whether a stored state holds the current parameter values. The parameter
  // block ends the state (one float64 per parameter); whatever precedes it is
  // not compared, and neither SerializeState nor UnserializeState runs.
  bool CompareState(const uint8_t* data, int size) const;

  // The component's render callback: renders every instance it is handed.
  static void RenderCallback(AaxRenderContext* const* instances, int32_t numInstances);
  // One render call: raises the block size (at most to kMaxBlockSize; longer
  // calls run as slices) then OnReset for a longer call, places the host's
  // channels and runs ProcessBuffers, or PassThroughBuffers while "Master
  // Bypass" is on. After a reset that threw, the next call resets again.
  void RenderAudio(const AaxRenderContext& context);

private:
  struct HostParameter
  {
    std::string id;
    int paramIdx;  // -1 for "Master Bypass"
  };

  AAX_CTypeID StateChunkID() const;
  void Render(const AaxRenderContext& context);
  // Writes 0.0 into the call's output channels.
  void SilenceRender(const AaxRenderContext& context) const;
  void RegisterHostParameters();
  const HostParameter* FindHostParameter(const char* paramID) const;
  // The host's copy of a parameter takes its stored normalised value.
  void PushHostValue(int paramIdx);
  double HostValue(const HostParameter& parameter) const;

  std::vector<HostParameter> mHostParameters;
  // The host's copy of each parameter's normalised value.
  std::unique_ptr<std::atomic<double>[]> mHostValues;
  std::atomic<double> mMasterBypassValue{0.0};
  std::atomic<int32_t> mNumChanges{0};
  // False until the render path's reset has completed after it threw.
  bool mRenderPrepared = true;

  int mNumRenderInputs = 0;   // main input channels of the host's layout
  int mNumRenderOutputs = 0;  // output channels of the host's layout
  int mSideChainSlot;         // processor input of the side-chain channel, -1 without one
  std::vector<const float*> mRenderInputs;
  std::vector<float*> mRenderOutputs;
};
