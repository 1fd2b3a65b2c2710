#pragma once

// The host's view of a created instance: initialisation, host parameters and
// state chunks (the data model), the host controller it reads its set-up
// from, and the editor object.

#include "AAX.h"

#include <string>

// One saved state as the host holds it. The host provides mData with room
// for the size it queried.
struct AAX_SPlugInChunk
{
  int32_t mChunkVersion;
  AAX_CTypeID mChunkID;
  AAX_CTypeID mFxID;
  AAX_CTypeID mManufacturerID;
  int32_t mSize;
  char mName[32];
  uint8_t* mData;
};

// The host side an instance reads its processing set-up from.
class AAX_IController
{
public:
  virtual ~AAX_IController() = default;
  virtual AAX_Result GetSampleRate(double* sampleRate) const = 0;
  virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
  virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
};

class AAX_IEffectParameters
{
public:
  virtual ~AAX_IEffectParameters() = default;

  // The controller stays the host's, valid for the instance's life.
  virtual AAX_Result Initialize(AAX_IController* controller) = 0;

  virtual AAX_Result GetNumberOfParameters(int32_t* numParameters) const = 0;
  virtual AAX_Result GetMasterBypassParameter(std::string* paramID) const = 0;
  virtual AAX_Result GetParameterIDFromIndex(int32_t index, std::string* paramID) const = 0;
  virtual AAX_Result GetParameterName(const char* paramID, std::string* name) const = 0;
  virtual AAX_Result GetParameterNormalizedValue(const char* paramID, double* value) const = 0;
  // The host has set a parameter.
  virtual AAX_Result UpdateParameterNormalizedValue(const char* paramID, double value) = 0;

  virtual AAX_Result GetNumberOfChunks(int32_t* numChunks) const = 0;
  virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const = 0;
  virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) const = 0;
  virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) const = 0;
  virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;
  virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const = 0;
  // How many times the plug-in's state has changed for the host.
  virtual AAX_Result GetNumberOfChanges(int32_t* numChanges) const = 0;
};

class AAX_IEffectGUI
{
public:
  virtual ~AAX_IEffectGUI() = default;
};
