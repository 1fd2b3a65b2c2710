#pragma once

// Build settings of Zentrel: identity texts and codes that the host-facing
// records take, fixed at build time.

#include <cstdint>

namespace zentrel_config
{
constexpr const char* kPluginName = "Zentrel";
constexpr const char* kMfrName = "Ferrowyn";
constexpr const char* kChannelIOStr = "1-1 1.1-1 1.2-1 1.2-2 2.1-1 2.1-2 2-2 2.2-2";
constexpr int kVendorVersion = 0x00010000;
constexpr const char* kVersionStr = "1.0.0";
constexpr int kUniqueID = 0x5A544C31;  // 'ZTL1'
constexpr int kMfrID = 0x4677796E;     // 'Fwyn'
constexpr int kLatency = 64;

// VST3 build
constexpr const char* kBundleID = "com.ferrowyn.vst3.Zentrel";
constexpr const char* kVendorURL = "https://ferrowyn.example";
constexpr const char* kVendorEmail = "support@ferrowyn.example";
constexpr const char* kVST3Category = "Fx|Dynamics";

// AAX build
constexpr const char* kAAXNameList = "Zentrel";
constexpr int kAAXCategory = 2;  // dynamics
constexpr uint32_t kAAXNativeTypeIDs[2] = {0x49454631, 0x49454632};      // 'IEF1', 'IEF2'
constexpr uint32_t kAAXAudioSuiteTypeIDs[2] = {0x49454131, 0x49454132};  // 'IEA1', 'IEA2'
constexpr const char* kAAXMidiNodeName = "Zentrel Midi";
constexpr const char* kAAXEffectID = "com.ferrowyn.aax.Zentrel";
constexpr const char* kAAXMakerDisplayName = "Ferrowyn";
}  // namespace zentrel_config
