#pragma once

// Identity and layout of a plug-in, handed by the plug-in class to its base.
// Aggregate in the order plug-ins list the fields; texts are not owned and
// must outlive the constructor call (string literals in practice).
struct Config
{
  int nParams;
  int nPresets;
  const char* channelIOStr;   // e.g. "1-1 2.2-2": main.sidechain-outputs, blank separated
  const char* pluginName;
  const char* productName;
  const char* mfrName;
  int vendorVersion;          // 0xMMMMmmbb: major, minor, bug-fix
  int uniqueID;               // four-character code, first character most significant
  int mfrID;                  // four-character code
  int latency;                // samples
  bool plugDoesMidiIn;
  bool plugDoesMidiOut;
  bool plugDoesMPE;
  bool plugDoesChunks;
  int plugType;               // 0 effect, 1 instrument, 2 MIDI effect
  bool plugHasUI;
  int plugWidth;
  int plugHeight;
  int plugWidthLimit1;        // the base orders each pair of limits into min and max
  int plugWidthLimit2;
  int plugHeightLimit1;
  int plugHeightLimit2;
  bool plugHostResize;
  const char* bundleID;
};

// Per-instance creation record passed from a host wrapper to the plug-in; carries no data.
struct InstanceInfo
{
};
