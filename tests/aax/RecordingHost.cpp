/*
 * Implements the recording host. Each descriptor, component and property-map call becomes one line
 * of text, with its arguments in decimal or as eight-digit hex, and is checked against the planted
 * failures. Effects, components and property maps each hold a reference to the collection that
 * made them and go through its Record. That gives one ordered log and one set of failure counters
 * for the whole description. The collection's vectors own every created object and hand out raw
 * pointers, and it keeps procedure and render pointers so tests can call them later.
 */
#include "RecordingHost.h"

#include <cstdio>

namespace aaxtest
{
namespace
{
// Pads to eight upper-case hex digits after 0x; for example, 255 gives 0x000000FF. The ten
// characters and the terminator fit in the 16-byte buffer.
std::string Hex(uint32_t value)
{
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}
} // namespace

std::string Property(int property, int32_t value)
{
  // Tests call these builders too, so the expected texts match the recorder's format exactly; for
  // example, property 3 with value 1 gives AddProperty 3 1.
  return "AddProperty " + std::to_string(property) + " " + std::to_string(value);
}

std::string MidiNode(int field, int type, const std::string& name, uint32_t mask)
{
  return "AddMIDINode " + std::to_string(field) + " " + std::to_string(type) + " " + name + " " + Hex(mask);
}

std::string AuxStem(AAX_EStemFormat format, const std::string& name)
{
  return "AddAuxOutputStem " + Hex(static_cast<uint32_t>(format)) + " " + name;
}

AAX_Result RecordingCollection::Record(const std::string& call)
{
  // The call is logged before the failures are checked, so a call made to fail still shows up in
  // calls.
  calls.push_back(call);
  AAX_Result result = AAX_SUCCESS;
  // Nothing breaks out of this loop, so every matching failure advances its counter, and the last
  // failure that hits its occurrence sets the result.
  for (size_t i = 0; i < mFailures.size(); ++i)
  {
    const Failure& failure = mFailures[i];
    // This is a prefix match, and an empty prefix matches every call. The counter only moves on a
    // match, so {"AddAudioIn", 2} fails the second AddAudioIn only, and later ones succeed again.
    if (call.compare(0, failure.callPrefix.size(), failure.callPrefix) == 0 &&
        ++mMatches[i] == failure.occurrence)
      result = failure.result;
  }
  return result;
}

AAX_IEffectDescriptor* RecordingCollection::NewDescriptor()
{
  // A failed New... call creates no object, and the caller gets null.
  if (Record("NewDescriptor") != AAX_SUCCESS)
    return nullptr;
  effects.push_back(std::make_unique<RecordingEffect>(*this));
  return effects.back().get();
}

// Only the ID is logged, not the descriptor. effectID is appended as a C string, so it must not be
// null.
AAX_Result RecordingCollection::AddEffect(const char* effectID, AAX_IEffectDescriptor*)
{
  return Record(std::string("AddEffect ") + effectID);
}

AAX_Result RecordingCollection::SetManufacturerName(const char* name)
{
  return Record(std::string("SetManufacturerName ") + name);
}

AAX_Result RecordingCollection::AddPackageName(const char* name)
{
  return Record(std::string("AddPackageName ") + name);
}

AAX_Result RecordingCollection::SetPackageVersion(uint32_t version)
{
  return Record("SetPackageVersion " + Hex(version));
}

AAX_IComponentDescriptor* RecordingEffect::NewComponentDescriptor()
{
  if (mHost.Record("NewComponentDescriptor") != AAX_SUCCESS)
    return nullptr;
  mHost.components.push_back(std::make_unique<RecordingComponent>(mHost));
  return mHost.components.back().get();
}

AAX_Result RecordingEffect::AddCategory(uint32_t category)
{
  return mHost.Record("AddCategory " + std::to_string(category));
}

AAX_Result RecordingEffect::AddProcPtr(AAX_CProcPtr procPtr, AAX_CProcPtrID procID)
{
  // The pointer is stored before Record, so it is kept even when this call is made to fail.
  // Reusing an ID replaces the earlier pointer.
  mHost.procedures[procID] = procPtr;
  return mHost.Record("AddProcPtr " + std::to_string(procID));
}

AAX_Result RecordingComponent::AddAudioIn(AAX_CFieldIndex field)
{
  return mHost.Record("AddAudioIn " + std::to_string(field));
}

AAX_Result RecordingComponent::AddAudioOut(AAX_CFieldIndex field)
{
  return mHost.Record("AddAudioOut " + std::to_string(field));
}

AAX_Result RecordingComponent::AddAudioBufferLength(AAX_CFieldIndex field)
{
  return mHost.Record("AddAudioBufferLength " + std::to_string(field));
}

AAX_Result RecordingComponent::AddPrivateData(AAX_CFieldIndex field, int32_t size)
{
  return mHost.Record("AddPrivateData " + std::to_string(field) + " " + std::to_string(size));
}

AAX_Result RecordingComponent::AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                           uint32_t channelMask)
{
  return mHost.Record(MidiNode(field, type, name, channelMask));
}

AAX_Result RecordingComponent::AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount)
{
  // Meter IDs are appended in order, each in hex; a count of 0 leaves just the field, as in
  // AddMeters 3.
  std::string call = "AddMeters " + std::to_string(field);
  for (uint32_t i = 0; i < meterCount; ++i)
    call += " " + Hex(meterIDs[i]);
  return mHost.Record(call);
}

AAX_Result RecordingComponent::AddSideChainIn(AAX_CFieldIndex field)
{
  return mHost.Record("AddSideChainIn " + std::to_string(field));
}

AAX_Result RecordingComponent::AddAuxOutputStem(AAX_EStemFormat stemFormat, const char* name)
{
  return mHost.Record(AuxStem(stemFormat, name));
}

AAX_IPropertyMap* RecordingComponent::NewPropertyMap()
{
  if (mHost.Record("NewPropertyMap") != AAX_SUCCESS)
    return nullptr;
  mHost.propertyMaps.push_back(std::make_unique<RecordingPropertyMap>(mHost));
  return mHost.propertyMaps.back().get();
}

AAX_Result RecordingComponent::AddProcessProc(AAX_CRenderProc renderProc, AAX_IPropertyMap*)
{
  // The procedure is kept even if Record fails, and the property map passed in is not logged.
  mHost.renderProcs.push_back(renderProc);
  return mHost.Record("AddProcessProc");
}
} // namespace aaxtest
