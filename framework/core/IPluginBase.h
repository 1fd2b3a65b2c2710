#pragma once

#include "Config.h"
#include "IGEditorDelegate.h"
#include "IParam.h"

#include <memory>
#include <string>

class IByteChunk;

// Owns the parameters and the plug-in's identity, and reads and writes the
// parameter block of the saved state.
class IPluginBase : public IGEditorDelegate
{
public:
  // Makes config.nParams parameters in the undeclared state; they are never reallocated.
  explicit IPluginBase(const Config& config);

  IParam* GetParam(int paramIdx) override;
  const IParam* GetParam(int paramIdx) const override;

  const char* GetPluginName() const { return mPluginName.c_str(); }
  const char* GetProductName() const { return mProductName.c_str(); }
  const char* GetMfrName() const { return mMfrName.c_str(); }
  const char* GetBundleID() const { return mBundleID.c_str(); }
  const char* GetChannelIOStr() const { return mChannelIOStr.c_str(); }
  int GetPluginVersion() const { return mVersion; }
  // "v<major>.<minor>.<bug-fix>" into out.
  void GetPluginVersionStr(char* out, int size) const;
  int GetUniqueID() const { return mUniqueID; }
  int GetMfrID() const { return mMfrID; }
  int NPresets() const { return mNPresets; }
  int GetPluginType() const { return mPluginType; }
  bool DoesMIDIIn() const { return mDoesMidiIn; }
  bool DoesMIDIOut() const { return mDoesMidiOut; }
  bool DoesMPE() const { return mDoesMPE; }
  bool DoesStateChunks() const { return mDoesChunks; }
  bool HasUI() const { return mHasUI; }
  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  int GetMinWidth() const { return GetEditorSizeLimits().minWidth; }
  int GetMaxWidth() const { return GetEditorSizeLimits().maxWidth; }
  int GetMinHeight() const { return GetEditorSizeLimits().minHeight; }
  int GetMaxHeight() const { return GetEditorSizeLimits().maxHeight; }
  bool GetHostResizeEditor() const { return mHostResize; }

  // Appends every parameter's plain value as float64, in index order; false if an append failed.
  bool SerializeParams(IByteChunk& chunk) const;

  // Reads float64 values in index order from startPos while the position is
  // not -1. A value that does not fit reads as 0.0 and ends the block with -1;
  // a value that is not finite (NaN, +-Inf) restores the parameter's default. Each value is stored through
  // IParam::Set (stepped rounding, clamp). Then OnParamReset(kPresetRecall),
  // whatever was read. Returns the next position or -1.
  int UnserializeParams(const IByteChunk& chunk, int startPos);

  // The saved state; by default the parameter block only.
  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) { return UnserializeParams(chunk, startPos); }

private:
  std::unique_ptr<IParam[]> mParams;
  std::string mPluginName;
  std::string mProductName;
  std::string mMfrName;
  std::string mBundleID;
  std::string mChannelIOStr;
  int mVersion;
  int mUniqueID;
  int mMfrID;
  int mNPresets;
  int mPluginType;
  bool mDoesMidiIn;
  bool mDoesMidiOut;
  bool mDoesMPE;
  bool mDoesChunks;
  bool mHasUI;
  int mEditorWidth;
  int mEditorHeight;
  bool mHostResize;
};
