#pragma once

// The host's description objects, as a module fills them before any instance
// exists. The host owns every object these calls hand out.

#include "AAX.h"
#include "AaxRenderContext.h"

// A procedure that creates an object for the host; the procedure ID says which kind.
using AAX_CProcPtr = void* (*)();

class AAX_IPropertyMap
{
public:
  virtual ~AAX_IPropertyMap() = default;
  virtual AAX_Result AddProperty(AAX_EProperty property, AAX_CPropertyValue value) = 0;
};

class AAX_IComponentDescriptor
{
public:
  virtual ~AAX_IComponentDescriptor() = default;
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, int32_t size) = 0;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                 uint32_t channelMask) = 0;
  virtual AAX_Result AddMeters(AAX_CFieldIndex field, const AAX_CTypeID* meterIDs, uint32_t meterCount) = 0;
  virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
  // Auxiliary output stems follow the main output channels in the output array.
  virtual AAX_Result AddAuxOutputStem(AAX_EStemFormat stemFormat, const char* name) = 0;
  // Null when the host cannot make one.
  virtual AAX_IPropertyMap* NewPropertyMap() = 0;
  virtual AAX_Result AddProcessProc(AAX_CRenderProc renderProc, AAX_IPropertyMap* properties) = 0;
};

class AAX_IEffectDescriptor
{
public:
  virtual ~AAX_IEffectDescriptor() = default;
  // Null when the host cannot make one.
  virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t category) = 0;
  virtual AAX_Result AddProcPtr(AAX_CProcPtr procPtr, AAX_CProcPtrID procID) = 0;
};

class AAX_ICollection
{
public:
  virtual ~AAX_ICollection() = default;
  // Null when the host cannot make one.
  virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
  virtual AAX_Result AddEffect(const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
};

// Procedure IDs of the two create procedures.
constexpr AAX_CProcPtrID kAaxEffectParametersProcID = 0;
constexpr AAX_CProcPtrID kAaxEffectGUIProcID = 1;
