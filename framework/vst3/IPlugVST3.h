#pragma once

#include "HostChannels.h"
#include "IPlugAPIBase.h"
#include "IPlugProcessor.h"
#include "Vst3Buses.h"
#include "Vst3Parameters.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <atomic>

class IPlugVST3View;

// The VST3 plug-in base: one object is the component, the audio processor and the edit controller
// of a single-component effect. Parameter index i is ParamID i; the wrapper adds its host-bypass
// parameter (IPlugVST3BypassParameter::kID). The object starts with one reference and deletes
// itself, through the plug-in's destructor, when the last one is released.
//
// Threads: process runs on the host's audio thread and allocates, locks and logs nothing. Set-up,
// bus and arrangement calls come from the host's other threads while it is not processing; state
// and controller calls may come at any time.
//
// No C++ exception leaves an entry: each entry that runs plug-in code, allocates or calls the host
// catches at the boundary and answers kOutOfMemory (std::bad_alloc) or kInternalError (anything
// else); the others (reference counting, counts, value conversions, queries) cannot throw. The
// processor is unprepared until a set-up has completed, and again after a set-up or reset that
// failed half-way: process then applies parameter changes, outputs silence without calling
// ProcessBlock, and answers kNotInitialized for calls with frames, until a set-up or reset completes.
// Normalised values that are not finite are ignored wherever the host hands them in.
class IPlugVST3 : public IPlugAPIBase,
                  public IPlugProcessor,
                  public Steinberg::Vst::IComponent,
                  public Steinberg::Vst::IAudioProcessor,
                  public Steinberg::Vst::IProcessContextRequirements,
                  public Steinberg::Vst::IEditController
{
public:
  IPlugVST3(const InstanceInfo& info, const Config& config);
  ~IPlugVST3() override;
  IPlugVST3(const IPlugVST3&) = delete;
  IPlugVST3& operator=(const IPlugVST3&) = delete;

  // An editor change: performEdit within the gesture that the editor opened for the parameter,
  // otherwise beginEdit, performEdit and endEdit.
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  // A press on a control bound to the parameter opens a gesture (beginEdit), its release ends it.
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;
  // Through the attached view, to the host's frame and its context menu.
  void EditorResizeFromUI(int width, int height) override;
  void PopupHostContextMenuForParam(int paramIdx, float x, float y) override;

  IPlugVST3View* GetAttachedView() const { return mAttachedView; }
  void SetAttachedView(IPlugVST3View* view) { mAttachedView = view; }
  Steinberg::Vst::IComponentHandler* GetComponentHandler() const { return mComponentHandler; }

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPluginBase, shared by the component and the controller. initialize applies every parameter
  // once (OnParamReset with kReset).
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult PLUGIN_API terminate() override;

  // IComponent
  Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
  Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
  Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
  Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                           Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
  Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                               Steinberg::Vst::RoutingInfo& outInfo) override;
  Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                            Steinberg::int32 index, Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;

  // State, shared by the component and the controller, so both carry the same bytes: the
  // plug-in's state chunk, then the host-bypass flag as int32. Restoring the same bytes twice
  // (component, then controller) leaves the result of restoring them once.
  //
  // setState reads the stream to its end (or its first failing read) and restores the chunk from
  // it. The flag is the int32 right after a complete chunk; a state without one leaves the host
  // bypass off. kResultFalse when the chunk was short (restored by UnserializeState's rules for a
  // short chunk) or one to three bytes follow it. The stream is never moved before the position
  // where the state began; when it holds more than the state, it is left right after it.
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

  // IAudioProcessor
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                   Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                  Steinberg::Vst::SpeakerArrangement& arr) override;
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  // Takes 32- or 64-bit samples at a rate and maximum block size that IPlugProcessor::AcceptsSetup
  // accepts, then OnReset; anything else is kResultFalse and changes nothing.
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  // Sets the output buses' silenceFlags from what the outputs hold. The inputs' silenceFlags are not
  // read: the plug-in keeps state and latency, so a silent input block need not give silent output.
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  Steinberg::uint32 PLUGIN_API getTailSamples() override;

  // IProcessContextRequirements: no process-context field is needed.
  Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

  // IEditController
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  Steinberg::int32 PLUGIN_API getParameterCount() override;
  Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                 Steinberg::Vst::ParameterInfo& info) override;
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue valueNormalized,
                                                      Steinberg::Vst::String128 string) override;
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                      Steinberg::Vst::ParamValue& valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue plainValue) override;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
  // Sets the parameter object only: OnParamChange runs when the processor receives the value.
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                   Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
  // The editor view for the name "editor" when the plug-in has an editor, otherwise nullptr.
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

private:
  // The parameter of a ParamID below the host-bypass ID, or nullptr.
  IParam* ParamOfID(Steinberg::Vst::ParamID id);
  // The last point of every queue, in the host's order; a queue whose last value is not finite is skipped.
  void ApplyParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  Steinberg::tresult Process(Steinberg::Vst::ProcessData& data);
  template <class Sample>
  void ProcessAudio(HostChannels<Sample>& channels, const Steinberg::Vst::ProcessData& data);
  // OnReset, with the processor unprepared until it has returned.
  void Reset();
  // The host bypass, on the processor and the controller side, from a restored state.
  void RestoreHostBypass(Steinberg::int32 flag);

  std::atomic<Steinberg::uint32> mRefCount{1};
  Steinberg::Vst::IComponentHandler* mComponentHandler = nullptr;
  IPlugVST3View* mAttachedView = nullptr;
  // The parameter of the editor gesture in progress, or -1.
  int mEditorGestureParam = -1;
  Vst3Buses mBuses;
  HostChannels<float> mChannels32;
  HostChannels<double> mChannels64;
  // The processor's host-bypass flag: the last value that process received, or the restored one.
  std::atomic<bool> mHostBypassed{false};
  IPlugVST3BypassParameter mBypassParameter;
  // False until a set-up has completed, and while a set-up or reset has not completed (it threw).
  std::atomic<bool> mPrepared{false};
};
