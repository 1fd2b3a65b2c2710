/*
 * Builds the AAX description of the plug-in: one effect descriptor with its names, category, one
 * component per described channel layout, and the parameter and GUI procedures. DescribeAaxEffect
 * parses the channel I/O string into layouts and, for each layout it describes, FillAaxSetupRecord
 * turns bus channel counts into stem formats through GetAPIBusTypeForChannelIOConfig and the stem
 * table, and DescribeAaxComponent turns the record into a component. Names live in a deque owned
 * by DescribeAaxEffect for the whole description. Step results are OR-ed together, and the effect
 * is added to the collection only if every step succeeded.
 */
#include "IPlugAAX_Describe.h"

#include "AAX_IDescription.h"
#include "AaxHostServices.h"
#include "AaxProcedures.h"
#include "AaxRegistration.h"
#include "IPlugProcessor.h"
#include "Zentrel.h"
#include "config.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace
{
// The settings from config.h, used by the one-argument DescribeAaxEffect.
constexpr AaxEffectSettings kBuildSettings{zentrel_config::kAAXNameList, zentrel_config::kChannelIOStr,
                                           zentrel_config::kAAXNativeTypeIDs,
                                           zentrel_config::kAAXAudioSuiteTypeIDs};

// Stem formats by channel count, 0 to 16.
constexpr AAX_EStemFormat kStemFormats[] = {
  AAX_eStemFormat_None, 0x00000001, 0x00010002, 0x00020003, 0x000E0004, 0x00050005,
  0x00060006,           0x000B0007, 0x000C0008, 0x00120009, 0x000D000A, AAX_eStemFormat_None,
  AAX_eStemFormat_None, AAX_eStemFormat_None, AAX_eStemFormat_None, AAX_eStemFormat_None, 0x00130010};

AAX_EStemFormat StemFormatForChannels(int numChannels)
{
  constexpr int kNumFormats = static_cast<int>(sizeof kStemFormats / sizeof kStemFormats[0]);
  // A negative count or one of 17 or more gets AAX_eStemFormat_None, as do 0 and 11 to 15 through
  // the table.
  return numChannels >= 0 && numChannels < kNumFormats ? kStemFormats[numChannels] : AAX_eStemFormat_None;
}

AAX_EStemFormat BusStemFormat(int configIdx, ERoute direction, int busIdx, const IOConfig& config)
{
  // Truncating to 32 bits drops the sign extension and leaves the enum value in the low bits.
  return static_cast<AAX_EStemFormat>(
    static_cast<uint32_t>(GetAPIBusTypeForChannelIOConfig(configIdx, direction, busIdx, config)));
}

// Adds each name of a line-feed separated list, up to the first empty one.
// The names stay in storage until the description ends.
AAX_Result AddNames(AAX_ICollection& collection, AAX_IEffectDescriptor& descriptor, const char* nameList,
                    std::deque<std::string>& names)
{
  AAX_Result err = AAX_SUCCESS;
  const char* segment = nameList;
  while (segment != nullptr && *segment != '\0')
  {
    const char* lineFeed = std::strchr(segment, '\n');
    // Without a line feed, the rest of the string is the last name: for "A\nB" the first pass
    // takes "A" (length 1) and the second takes "B" through strlen.
    const size_t length = lineFeed != nullptr ? static_cast<size_t>(lineFeed - segment) : std::strlen(segment);
    if (length == 0)
      break;
    // A deque keeps earlier elements in place when it grows, so the pointers already handed to the
    // descriptor and collection stay valid.
    const std::string& name = names.emplace_back(segment, length);
    err |= descriptor.AddName(name.c_str());
    // The result of AddPackageName is not checked; only AddName feeds the returned error.
    collection.AddPackageName(name.c_str());
    segment = lineFeed != nullptr ? lineFeed + 1 : nullptr;
  }
  return err;
}

AAX_Result DescribeLayout(AAX_IEffectDescriptor& descriptor, int configIdx, const IOConfig& config,
                          uint32_t nativeTypeID, uint32_t audioSuiteTypeID, bool hasSideChainInput)
{
  AaxSetupRecord record;
  AaxStemLabels labels;
  FillAaxSetupRecord(configIdx, config, nativeTypeID, audioSuiteTypeID, record, labels);
  // Set after the fill, so it overrides whatever the fill left in this field.
  record.mHasSideChainInput = hasSideChainInput;
  return DescribeAaxComponent(&descriptor, record);
}
} // namespace

// The configuration index and the bus-type list are ignored; only the bus's channel count matters.
uint64_t GetAPIBusTypeForChannelIOConfig(int, ERoute direction, int busIdx, const IOConfig& config,
                                         std::vector<uint64_t>*)
{
  const AAX_EStemFormat format = StemFormatForChannels(config.NChansOnBus(direction, busIdx));
  // Widening through int64_t sign-extends a negative enum value, setting the high 32 bits.
  return static_cast<uint64_t>(static_cast<int64_t>(format));
}

void FillAaxSetupRecord(int configIdx, const IOConfig& config, uint32_t nativeTypeID, uint32_t audioSuiteTypeID,
                        AaxSetupRecord& record, AaxStemLabels& labels)
{
  record.mMainInputStemFormat = BusStemFormat(configIdx, ERoute::kInput, 0, config);
  record.mMainOutputStemFormat = BusStemFormat(configIdx, ERoute::kOutput, 0, config);
  // With 3 output buses this is 2; with no output buses it is -1, the min below is then -1 and the
  // loop never runs.
  record.mNumAuxOutputStems = config.NBuses(ERoute::kOutput) - 1;
  // A count beyond the limit is left for DescribeAaxComponent to report; the
  // fill stops at the limit so that it stays within the record's arrays.
  const int numStemsToFill = std::min(record.mNumAuxOutputStems, kMaxAuxOutputStems);
  for (int k = 0; k < numStemsToFill; ++k)
  {
    const size_t stem = static_cast<size_t>(k);
    record.mAuxStemFormats[stem] = BusStemFormat(configIdx, ERoute::kOutput, k + 1, config);
    // The main output counts as "Output 1", so the first auxiliary stem (k = 0) is labelled
    // "Output 2".
    std::snprintf(labels[stem].data(), labels[stem].size(), "Output %i", k + 2);
    record.mAuxStemLabels[stem] = labels[stem].data();
  }
  record.mManufacturerCode = static_cast<uint32_t>(zentrel_config::kMfrID);
  record.mProductCode = static_cast<uint32_t>(zentrel_config::kUniqueID);
  record.mNativeTypeID = nativeTypeID;
  record.mAudioSuiteTypeID = audioSuiteTypeID;
  record.mBypassable = true;
  // Names and masks are set although both nodes stay off.
  record.mHasInputMIDINode = false;
  record.mInputMIDINodeLabel = zentrel_config::kAAXMidiNodeName;
  record.mInputMIDIMask = 1;
  record.mHasOutputMIDINode = false;
  record.mOutputMIDINodeLabel = zentrel_config::kAAXMidiNodeName;
  record.mOutputMIDIMask = 1;
  record.mHasTransportNode = true;
  record.mLatencySamples = zentrel_config::kLatency;
}

AAX_Result DescribeAaxEffect(AAX_ICollection* collection, const AaxEffectSettings& settings)
{
  // On a null descriptor nothing has been added to the collection yet.
  AAX_IEffectDescriptor* descriptor = collection->NewDescriptor();
  if (descriptor == nullptr)
    return AAX_ERROR_NULL_OBJECT;

  std::deque<std::string> names;
  AAX_Result err = AddNames(*collection, *descriptor, settings.nameList, names);
  err |= descriptor->AddCategory(static_cast<uint32_t>(zentrel_config::kAAXCategory));

  std::vector<IOConfig> configs;
  int totalNInChans = 0;
  int totalNOutChans = 0;
  int totalNInBuses = 0;
  int totalNOutBuses = 0;
  const int numConfigs = IPlugProcessor::ParseChannelIOStr(settings.channelIOStr, configs, totalNInChans,
                                                           totalNOutChans, totalNInBuses, totalNOutBuses);

  // With sidechain layouts present, k counts only the described layouts, so type IDs are indexed
  // by k, not i: for layouts with 2, 1, 2, 1 input buses, layout 1 gets entry 0 and layout 3 gets
  // entry 1.
  if (totalNInBuses > 1)
  {
    // Layouts with a sidechain bus are not described on their own: every
    // single-input layout is described with a sidechain input instead.
    int k = 0;
    for (int i = 0; i < numConfigs; ++i)
    {
      if (configs[static_cast<size_t>(i)].NBuses(ERoute::kInput) != 1)
        continue;
      // The type ID arrays need an entry for each described layout.
      err |= DescribeLayout(*descriptor, i, configs[static_cast<size_t>(i)], settings.nativeTypeIDs[k],
                            settings.audioSuiteTypeIDs[k], true);
      AAX_CHECK(err == AAX_SUCCESS);
      ++k;
    }
  }
  else
  {
    for (int i = 0; i < numConfigs; ++i)
    {
      // Here every parsed layout is described, so each array needs numConfigs entries.
      err |= DescribeLayout(*descriptor, i, configs[static_cast<size_t>(i)], settings.nativeTypeIDs[i],
                            settings.audioSuiteTypeIDs[i], false);
      AAX_CHECK(err == AAX_SUCCESS);
    }
  }

  err |= descriptor->AddProcPtr(&CreateAaxEffectParameters<&MakePlug>, kAaxEffectParametersProcID);
  err |= descriptor->AddProcPtr(&CreateAaxEffectGUI, kAaxEffectGUIProcID);

  // A failure in any earlier step keeps the effect out of the collection.
  if (err == AAX_SUCCESS)
    err = collection->AddEffect(zentrel_config::kAAXEffectID, descriptor);
  AAX_CHECK(err == AAX_SUCCESS);

  // The manufacturer name and version are set even when adding the effect failed.
  collection->SetManufacturerName(zentrel_config::kAAXMakerDisplayName);
  collection->SetPackageVersion(static_cast<uint32_t>(zentrel_config::kVendorVersion));
  return err;
}

AAX_Result DescribeAaxEffect(AAX_ICollection* collection)
{
  return DescribeAaxEffect(collection, kBuildSettings);
}
