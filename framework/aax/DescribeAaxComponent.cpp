/*
 * Turns one setup record into one component of an effect: ports and MIDI nodes in their fixed
 * context fields, then a filled property map, then the render callback bound to that map. Only
 * after all of that is the component added to the effect. Every host call goes through
 * ThrowIfAaxFailed, so the first failing step ends the description as AaxResultError. Limit
 * breaches are reported through the assertion relay and then clamped, so the description goes on.
 */
#include "AAX_IDescription.h"
#include "AaxHostServices.h"
#include "AaxResultError.h"
#include "AaxSetupRecord.h"
#include "IPlugAAX.h"

#include <algorithm>

namespace
{
// Each node kind has its own context field; the extra input nodes take consecutive fields from
// kAaxFieldAdditionalInputMIDINodes and exist only together with the main input node, sharing its
// label and mask.
void DescribeMIDINodes(AAX_IComponentDescriptor& component, const AaxSetupRecord& record)
{
  if (record.mHasGlobalMIDINode)
    ThrowIfAaxFailed(component.AddMIDINode(kAaxFieldGlobalMIDINode, AAX_eMIDINodeType_Global,
                                           record.mGlobalMIDINodeLabel, record.mGlobalMIDIMask));
  if (record.mHasInputMIDINode)
  {
    ThrowIfAaxFailed(component.AddMIDINode(kAaxFieldInputMIDINode, AAX_eMIDINodeType_LocalInput,
                                           record.mInputMIDINodeLabel, record.mInputMIDIMask));
    // A count of 20 is reported and then clamped to 15 nodes; a negative count adds none and is
    // not reported.
    AAX_CHECK(record.mNumAdditionalInputMIDINodes <= kMaxAdditionalMIDINodes);
    const int numAdditional = std::clamp(record.mNumAdditionalInputMIDINodes, 0, kMaxAdditionalMIDINodes);
    for (int i = 0; i < numAdditional; ++i)
      ThrowIfAaxFailed(component.AddMIDINode(kAaxFieldAdditionalInputMIDINodes + i, AAX_eMIDINodeType_LocalInput,
                                             record.mInputMIDINodeLabel, record.mInputMIDIMask));
  }
  if (record.mHasOutputMIDINode)
    ThrowIfAaxFailed(component.AddMIDINode(kAaxFieldOutputMIDINode, AAX_eMIDINodeType_LocalOutput,
                                           record.mOutputMIDINodeLabel, record.mOutputMIDIMask));
  // The transport node is declared with the fixed label "Transport" and mask 0xFFFF.
  if (record.mHasTransportNode)
    ThrowIfAaxFailed(
      component.AddMIDINode(kAaxFieldTransportNode, AAX_eMIDINodeType_Transport, "Transport", 0xFFFF));
}

void DescribePorts(AAX_IComponentDescriptor& component, const AaxSetupRecord& record)
{
  ThrowIfAaxFailed(component.AddAudioIn(kAaxFieldAudioInputs));
  ThrowIfAaxFailed(component.AddAudioOut(kAaxFieldAudioOutputs));
  ThrowIfAaxFailed(component.AddAudioBufferLength(kAaxFieldBufferLength));
  // The plug-in slot is sized for one pointer, the instance the render callback reads back from
  // mPlugin.
  ThrowIfAaxFailed(component.AddPrivateData(kAaxFieldPlugin, static_cast<int32_t>(sizeof(AAX_IEffectParameters*))));
  DescribeMIDINodes(component, record);
  if (record.mMeterCount > 0)
    ThrowIfAaxFailed(component.AddMeters(kAaxFieldMeters, record.mMeterTypeIDs,
                                         static_cast<uint32_t>(record.mMeterCount)));
  if (record.mHasSideChainInput)
    ThrowIfAaxFailed(component.AddSideChainIn(kAaxFieldSideChain));

  // Stem k takes the format and label at index k, so the first mNumAuxOutputStems entries of both
  // arrays must be filled; a count above 32 is reported and only 32 stems are added.
  AAX_CHECK(record.mNumAuxOutputStems <= kMaxAuxOutputStems);
  const int numAuxStems = std::clamp(record.mNumAuxOutputStems, 0, kMaxAuxOutputStems);
  for (int k = 0; k < numAuxStems; ++k)
    ThrowIfAaxFailed(component.AddAuxOutputStem(record.mAuxStemFormats[static_cast<size_t>(k)],
                                                record.mAuxStemLabels[static_cast<size_t>(k)]));
}

void AddProperty(AAX_IPropertyMap& properties, AAX_EProperty property, AAX_CPropertyValue value)
{
  ThrowIfAaxFailed(properties.AddProperty(property, value));
}

// Carries the four-character code's 32 bits as the signed property value.
AAX_CPropertyValue CodeValue(AAX_CTypeID code)
{
  return static_cast<AAX_CPropertyValue>(code);
}

// The properties in the order the host expects them, each under its condition.
void FillProperties(AAX_IPropertyMap& properties, const AaxSetupRecord& record)
{
  if (record.mProperty151)
    AddProperty(properties, AAX_eProperty_151, 1);

  // If only one hybrid format is set, the check reports it and neither property is added.
  const bool hasHybridInput = record.mHybridInputStemFormat != AAX_eStemFormat_None;
  const bool hasHybridOutput = record.mHybridOutputStemFormat != AAX_eStemFormat_None;
  const bool hybridFormatsBothOrNeither = hasHybridInput == hasHybridOutput;
  AAX_CHECK(hybridFormatsBothOrNeither);
  if (hasHybridInput && hasHybridOutput)
  {
    AddProperty(properties, AAX_eProperty_HybridInputStemFormat, record.mHybridInputStemFormat);
    AddProperty(properties, AAX_eProperty_HybridOutputStemFormat, record.mHybridOutputStemFormat);
  }

  if (record.mHasSideChainInput)
    AddProperty(properties, AAX_eProperty_SideChainInput, 1);
  AddProperty(properties, AAX_eProperty_LatencySamples, record.mLatencySamples);
  AddProperty(properties, AAX_eProperty_MainInputStemFormat, record.mMainInputStemFormat);
  AddProperty(properties, AAX_eProperty_MainOutputStemFormat, record.mMainOutputStemFormat);
  AddProperty(properties, AAX_eProperty_Bypassable, record.mBypassable ? 1 : 0);
  AddProperty(properties, AAX_eProperty_300, 1);
  if (record.mHasTransportNode)
    AddProperty(properties, AAX_eProperty_TransportNode, 1);
  AddProperty(properties, AAX_eProperty_ManufacturerCode, CodeValue(record.mManufacturerCode));
  AddProperty(properties, AAX_eProperty_ProductCode, CodeValue(record.mProductCode));
  AddProperty(properties, AAX_eProperty_NativeTypeID, CodeValue(record.mNativeTypeID));
  // An unset AudioSuite ID is left out of the map, while the other three codes are always added,
  // even when they are AAX_eNoneCode.
  if (record.mAudioSuiteTypeID != AAX_eNoneCode)
    AddProperty(properties, AAX_eProperty_AudioSuiteTypeID, CodeValue(record.mAudioSuiteTypeID));
  // Property 304 appears only when it is turned off, with the value 0.
  if (!record.mProperty304)
    AddProperty(properties, AAX_eProperty_304, 0);
}
} // namespace

AAX_Result DescribeAaxComponent(AAX_IEffectDescriptor* effect, const AaxSetupRecord& record)
{
  // The host owns the component and the map; a null from either factory ends the description with
  // AAX_ERROR_NULL_OBJECT.
  AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
  if (component == nullptr)
    throw AaxResultError(AAX_ERROR_NULL_OBJECT);
  DescribePorts(*component, record);

  AAX_IPropertyMap* properties = component->NewPropertyMap();
  if (properties == nullptr)
    throw AaxResultError(AAX_ERROR_NULL_OBJECT);
  FillProperties(*properties, record);

  // The render callback is bound to the filled map, and the component reaches the effect only
  // after every earlier step succeeded.
  ThrowIfAaxFailed(component->AddProcessProc(&IPlugAAX::RenderCallback, properties));
  ThrowIfAaxFailed(effect->AddComponent(component));
  return AAX_SUCCESS;
}
