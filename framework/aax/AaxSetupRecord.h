#pragma once

// One layout of an effect, as the description fills it and the framework
// turns it into one component.

#include "AAX.h"

#include <array>

class AAX_IEffectDescriptor;

// Texts are zero-terminated strings the record does not own; they must stay
// valid until DescribeAaxComponent has returned. The two hybrid formats are
// either both AAX_eStemFormat_None or both set.
struct AaxSetupRecord
{
  bool mHasGlobalMIDINode = false;
  const char* mGlobalMIDINodeLabel = "GlobalMIDI";
  uint32_t mGlobalMIDIMask = 0xFFFF;
  bool mHasInputMIDINode = false;
  const char* mInputMIDINodeLabel = "InputMIDI";
  uint32_t mInputMIDIMask = 0xFFFF;
  int32_t mNumAdditionalInputMIDINodes = 0;
  bool mHasOutputMIDINode = false;
  const char* mOutputMIDINodeLabel = "OutputMIDI";
  uint32_t mOutputMIDIMask = 0xFFFF;
  bool mHasTransportNode = false;
  const char* mTransportNodeLabel = "Transport";
  int32_t mMeterCount = 0;
  const AAX_CTypeID* mMeterTypeIDs = nullptr;
  int32_t mNumAuxOutputStems = 0;
  std::array<const char*, kMaxAuxOutputStems> mAuxStemLabels{};
  std::array<AAX_EStemFormat, kMaxAuxOutputStems> mAuxStemFormats = MonoStems();
  AAX_EStemFormat mHybridInputStemFormat = AAX_eStemFormat_None;
  AAX_EStemFormat mHybridOutputStemFormat = AAX_eStemFormat_None;
  AAX_EStemFormat mMainInputStemFormat = AAX_eStemFormat_Mono;
  AAX_EStemFormat mMainOutputStemFormat = AAX_eStemFormat_Mono;
  bool mProperty151 = false;
  bool mBypassable = true;
  bool mHasSideChainInput = false;
  AAX_CTypeID mManufacturerCode = AAX_eNoneCode;
  AAX_CTypeID mProductCode = AAX_eNoneCode;
  AAX_CTypeID mNativeTypeID = AAX_eNoneCode;
  AAX_CTypeID mAudioSuiteTypeID = AAX_eNoneCode;
  bool mProperty304 = true;
  int32_t mLatencySamples = 0;

private:
  static std::array<AAX_EStemFormat, kMaxAuxOutputStems> MonoStems()
  {
    std::array<AAX_EStemFormat, kMaxAuxOutputStems> formats;
    formats.fill(AAX_eStemFormat_Mono);
    return formats;
  }
};

// Storage for the auxiliary stem names of one record, "Output %i" at most 31 characters.
using AaxStemLabels = std::array<std::array<char, 32>, kMaxAuxOutputStems>;

// Creates one component from the record: its ports, its property map and the
// render callback, and adds it to the effect. A missing object or a failing
// step is raised as AaxResultError; breaches of the node and stem limits and
// of the hybrid rule are reported through the assertion relay.
AAX_Result DescribeAaxComponent(AAX_IEffectDescriptor* effect, const AaxSetupRecord& record);
