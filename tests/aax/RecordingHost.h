#pragma once

// A stand-in AAX host for the tests: a description collection that records
// every call as one line of text and fails the calls a test names, host
// services that record assertion reports and traces, and a controller with a
// fixed set-up.

#include "AAX_IDescription.h"
#include "AAX_IEffect.h"
#include "AaxHostServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace aaxtest
{
// Texts of the recorded calls, built the way the recorder writes them.
std::string Property(int property, int32_t value);
std::string MidiNode(int field, int type, const std::string& name, uint32_t mask);
std::string AuxStem(AAX_EStemFormat format, const std::string& name);

// Makes the occurrence-th call whose text starts with callPrefix fail with
// result; a New... call fails by returning null.
struct Failure
{
  std::string callPrefix;
  int occurrence = 1;
  AAX_Result result = -1;
};

class RecordingCollection final : public AAX_ICollection
{
public:
  explicit RecordingCollection(std::vector<Failure> failures = {})
    : mFailures(std::move(failures)), mMatches(mFailures.size(), 0)
  {
  }

  AAX_IEffectDescriptor* NewDescriptor() override;
  AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;

  // Logs the call and gives the result a failure assigns it, else AAX_SUCCESS.
  AAX_Result Record(const std::string& call);

  std::vector<std::string> calls;
  std::map<AAX_CProcPtrID, AAX_CProcPtr> procedures;
  std::vector<AAX_CRenderProc> renderProcs;

  // Descriptor objects live as long as the collection, as in a host.
  std::vector<std::unique_ptr<AAX_IEffectDescriptor>> effects;
  std::vector<std::unique_ptr<AAX_IComponentDescriptor>> components;
  std::vector<std::unique_ptr<AAX_IPropertyMap>> propertyMaps;

private:
  std::vector<Failure> mFailures;
  std::vector<int> mMatches;  // calls matched so far, per failure
};

// Effect descriptors, components and property maps report to the collection that made them.
class RecordingEffect final : public AAX_IEffectDescriptor
{
public:
  explicit RecordingEffect(RecordingCollection& host) : mHost(host) {}
  AAX_IComponentDescriptor* NewComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IComponentDescriptor*) override { return mHost.Record("AddComponent"); }
  AAX_Result AddName(const char* name) override { return mHost.Record(std::string("AddName ") + name); }
  AAX_Result AddCategory(uint32_t category) override;
  AAX_Result AddProcPtr(AAX_CProcPtr procPtr, AAX_CProcPtrID procID) override;

private:
  RecordingCollection& mHost;
};

class RecordingComponent final : public AAX_IComponentDescriptor
{
public:
  explicit RecordingComponent(RecordingCollection& host) : mHost(host) {}
  AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                         uint32_t channelMask) override;
  AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount) override;
  AAX_Result AddSideChainIn(AAX_CFieldIndex field) override;
  AAX_Result AddAuxOutputStem(AAX_EStemFormat stemFormat, const char* name) override;
  AAX_IPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProc(AAX_CRenderProc renderProc, AAX_IPropertyMap* properties) override;

private:
  RecordingCollection& mHost;
};

class RecordingPropertyMap final : public AAX_IPropertyMap
{
public:
  explicit RecordingPropertyMap(RecordingCollection& host) : mHost(host) {}
  AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) override
  {
    return mHost.Record(Property(property, value));
  }

private:
  RecordingCollection& mHost;
};

struct AssertReport
{
  std::string file;
  int32_t line;
  std::string expression;
  int32_t flags;
};

class RecordingHostServices final : public AAX_IHostServices
{
public:
  AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* expression, int32_t flags) override
  {
    reports.push_back({file, line, expression, flags});
    return AAX_SUCCESS;
  }
  AAX_Result Trace(int32_t, const char* message) override
  {
    traces.emplace_back(message);
    return AAX_SUCCESS;
  }

  std::vector<AssertReport> reports;
  std::vector<std::string> traces;
};

// The module started by a host with recording services for the scope's life.
class StartedModule
{
public:
  StartedModule() { ACFStartup(&services); }
  ~StartedModule() { ACFShutdown(); }
  StartedModule(const StartedModule&) = delete;
  StartedModule& operator=(const StartedModule&) = delete;

  RecordingHostServices services;
};

class StandInController final : public AAX_IController
{
public:
  StandInController(double sampleRate, AAX_EStemFormat inputFormat, AAX_EStemFormat outputFormat)
    : mSampleRate(sampleRate), mInputFormat(inputFormat), mOutputFormat(outputFormat)
  {
  }
  AAX_Result GetSampleRate(double* sampleRate) const override
  {
    *sampleRate = mSampleRate;
    return AAX_SUCCESS;
  }
  AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override
  {
    *format = mInputFormat;
    return AAX_SUCCESS;
  }
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override
  {
    *format = mOutputFormat;
    return AAX_SUCCESS;
  }

private:
  double mSampleRate;
  AAX_EStemFormat mInputFormat;
  AAX_EStemFormat mOutputFormat;
};
} // namespace aaxtest
