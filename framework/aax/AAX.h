#pragma once

// Base types, result codes, stem formats and description numbers of the AAX
// host interface, as the description and the plug-in base use them.

#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CProcPtrID = int32_t;

constexpr AAX_Result AAX_SUCCESS = 0;
constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20001;
constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
constexpr AAX_Result AAX_ERROR_UNKNOWN_EXCEPTION = -20042;

// A stem format carries its channel count in the low 16 bits and a format
// number in the high 16 bits.
using AAX_EStemFormat = int32_t;
constexpr AAX_EStemFormat AAX_eStemFormat_None = static_cast<AAX_EStemFormat>(0xFF9C0000u);
constexpr AAX_EStemFormat AAX_eStemFormat_Mono = 0x00000001;
constexpr AAX_EStemFormat AAX_eStemFormat_Stereo = 0x00010002;

constexpr int AaxStemChannelCount(AAX_EStemFormat format)
{
  return static_cast<int>(static_cast<uint32_t>(format) & 0xFFFFu);
}

// 'none': the four-character code of an unset identifier.
constexpr AAX_CTypeID AAX_eNoneCode = 0x6E6F6E65;

constexpr int kMaxAdditionalMIDINodes = 15;
constexpr int kMaxAuxOutputStems = 32;

enum AAX_EMIDINodeType : int32_t
{
  AAX_eMIDINodeType_LocalInput = 0,
  AAX_eMIDINodeType_LocalOutput = 1,
  AAX_eMIDINodeType_Global = 2,
  AAX_eMIDINodeType_Transport = 3
};

// Component properties, named after the setup-record field that supplies each.
enum AAX_EProperty : int32_t
{
  AAX_eProperty_ManufacturerCode = 11,
  AAX_eProperty_ProductCode = 12,
  AAX_eProperty_NativeTypeID = 13,
  AAX_eProperty_AudioSuiteTypeID = 14,
  AAX_eProperty_MainInputStemFormat = 51,
  AAX_eProperty_MainOutputStemFormat = 52,
  AAX_eProperty_LatencySamples = 56,
  AAX_eProperty_Bypassable = 60,
  AAX_eProperty_HybridOutputStemFormat = 90,
  AAX_eProperty_HybridInputStemFormat = 91,
  AAX_eProperty_SideChainInput = 116,
  AAX_eProperty_151 = 151,
  AAX_eProperty_300 = 300,
  AAX_eProperty_304 = 304,
  AAX_eProperty_TransportNode = 306
};
