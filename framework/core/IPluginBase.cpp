/*
 * Builds the parameter array and the identity strings from a Config, looks parameters up by index
 * with bounds checks, formats the packed version number, and writes and reads parameter values as
 * a flat run of doubles. Serialization and unserialization walk the same index order, so values
 * are matched to parameters by index alone. Unserialization ends with a single OnParamReset, so
 * the plug-in handles all restored values together.
 */
#include "IPluginBase.h"

#include "IByteChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
std::string TextOrEmpty(const char* text)
{
  // A null Config string becomes empty, because a std::string cannot be built from a null pointer.
  return text != nullptr ? text : "";
}
} // namespace

// A negative parameter count is treated as zero, both for the delegate and for the array.
IPluginBase::IPluginBase(const Config& config)
  : IGEditorDelegate(std::max(config.nParams, 0))
  , mParams(new IParam[static_cast<size_t>(std::max(config.nParams, 0))])
  , mPluginName(TextOrEmpty(config.pluginName))
  , mProductName(TextOrEmpty(config.productName))
  , mMfrName(TextOrEmpty(config.mfrName))
  , mBundleID(TextOrEmpty(config.bundleID))
  , mChannelIOStr(TextOrEmpty(config.channelIOStr))
  , mVersion(config.vendorVersion)
  , mUniqueID(config.uniqueID)
  , mMfrID(config.mfrID)
  , mNPresets(config.nPresets)
  , mPluginType(config.plugType)
  , mDoesMidiIn(config.plugDoesMidiIn)
  , mDoesMidiOut(config.plugDoesMidiOut)
  , mDoesMPE(config.plugDoesMPE)
  , mDoesChunks(config.plugDoesChunks)
  , mHasUI(config.plugHasUI)
  , mEditorWidth(config.plugWidth)
  , mEditorHeight(config.plugHeight)
  , mHostResize(config.plugHostResize)
{
  // Each pair of limits is sorted, so they may be given in either order.
  SetEditorSizeLimits({std::min(config.plugWidthLimit1, config.plugWidthLimit2),
                       std::max(config.plugWidthLimit1, config.plugWidthLimit2),
                       std::min(config.plugHeightLimit1, config.plugHeightLimit2),
                       std::max(config.plugHeightLimit1, config.plugHeightLimit2)});
}

IParam* IPluginBase::GetParam(int paramIdx)
{
  return paramIdx >= 0 && paramIdx < NParams() ? &mParams[paramIdx] : nullptr;
}

const IParam* IPluginBase::GetParam(int paramIdx) const
{
  return paramIdx >= 0 && paramIdx < NParams() ? &mParams[paramIdx] : nullptr;
}

void IPluginBase::GetPluginVersionStr(char* out, int size) const
{
  if (out == nullptr || size <= 0)
    return;
  // Major takes bits 16 to 31, minor bits 8 to 15 and bug-fix bits 0 to 7; 0x00010203 formats as
  // "v1.2.3". snprintf truncates the text to fit size.
  const int major = (mVersion >> 16) & 0xFFFF;
  const int minor = (mVersion >> 8) & 0xFF;
  const int bugFix = mVersion & 0xFF;
  std::snprintf(out, static_cast<size_t>(size), "v%d.%d.%d", major, minor, bugFix);
}

bool IPluginBase::SerializeParams(IByteChunk& chunk) const
{
  for (int i = 0; i < NParams(); ++i)
  {
    const double value = mParams[i].Value();
    if (chunk.Put(&value) < 0)
      return false;
  }
  return true;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  int pos = startPos;
  // Once Get returns a negative position the loop stops, and the remaining parameters keep their
  // current values.
  for (int i = 0; i < NParams() && pos >= 0; ++i)
  {
    double value = 0.0;
    pos = chunk.Get(&value, pos);
    IParam& param = mParams[i];
    param.Set(std::isfinite(value) ? value : param.GetDefault());
  }
  // Runs even after a partial read, so the plug-in applies whatever values did arrive.
  OnParamReset(kPresetRecall);
  return pos;
}
