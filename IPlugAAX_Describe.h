#pragma once

// The AAX description of the plug-in: one effect with a component per
// described channel layout.

#include "AAX.h"
#include "AaxSetupRecord.h"
#include "IOConfig.h"

#include <cstdint>
#include <vector>

class AAX_ICollection;

// The build settings the description walks; DescribeAaxEffect(collection)
// uses those of config.h.
struct AaxEffectSettings
{
  const char* nameList;               // names separated by line feeds
  const char* channelIOStr;
  const uint32_t* nativeTypeIDs;      // entry k for the k-th described layout
  const uint32_t* audioSuiteTypeIDs;  // entry k for the k-th described layout
};

// Describes the effect with the given settings. A failed component step
// leaves as AaxResultError; other failed steps are OR-ed into the result.
AAX_Result DescribeAaxEffect(AAX_ICollection* collection, const AaxEffectSettings& settings);

// Fills a default record for one configuration; labels holds the auxiliary
// stem names the record points to.
void FillAaxSetupRecord(int configIdx, const IOConfig& config, uint32_t nativeTypeID, uint32_t audioSuiteTypeID,
                        AaxSetupRecord& record, AaxStemLabels& labels);

// The stem format of a bus in the low 32 bits; AAX_eStemFormat_None comes back
// sign-extended. Neither the configuration index nor the bus-type list is read.
uint64_t GetAPIBusTypeForChannelIOConfig(int configIdx, ERoute direction, int busIdx, const IOConfig& config,
                                         std::vector<uint64_t>* apiBusTypes = nullptr);
