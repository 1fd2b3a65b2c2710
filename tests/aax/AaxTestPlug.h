#pragma once

#include "IByteChunk.h"
#include "InjectedFault.h"
#include "IPlugAAX.h"

#include <functional>
#include <string>
#include <vector>

// A small plug-in on the AAX base: it records every callback and runs the
// block function a test installs.
namespace aaxtest
{
enum ETestParams
{
  kGain = 0,    // double -96..0 dB, default -18
  kMode,        // int 0..5
  kUndeclared,  // never declared: no host parameter
  kSwitch,      // int 0..1, default 1
  kNumTestParams
};

constexpr int kTestUniqueID = 0x54535431;  // 'TST1'

inline Config MakeTestConfig(const char* channelIO = "1-1 1.1-1 2-2 2.1-2")
{
  return Config{kNumTestParams, 1, channelIO, "TestPlug", "TestPlug", "TestMaker", 0x00010000, kTestUniqueID,
                0x546D6B72, 64, false, false, false, true, 0, true, 815, 331, 407, 1630, 165, 662, false, ""};
}

struct Event
{
  std::string kind;  // "change" (value: the parameter's value), "reset" (value: sample rate), "restore"
  int paramIdx;
  double value;
  bool operator==(const Event& other) const
  {
    return kind == other.kind && paramIdx == other.paramIdx && value == other.value;
  }
};

class AaxTestPlug final : public IPlugAAX
{
public:
  using BlockFunc = std::function<void(double** inputs, double** outputs, int nFrames)>;

  explicit AaxTestPlug(const Config& config = MakeTestConfig()) : IPlugAAX(InstanceInfo{}, config)
  {
    GetParam(kGain)->InitDouble("Gain", -18., -96., 0., 1., "dB");
    GetParam(kMode)->InitInt("Mode", 0, 0, 5);
    GetParam(kSwitch)->InitInt("Switch", 1, 0, 1);
  }

  void OnParamChange(int paramIdx) override
  {
    fault.ThrowIfAt("change");
    const IParam* param = GetParam(paramIdx);
    events.push_back({"change", paramIdx, param != nullptr ? param->Value() : 0.0});
  }
  void OnReset() override
  {
    fault.ThrowIfAt("reset");
    events.push_back({"reset", -1, GetSampleRate()});
  }
  void OnRestoreState() override { events.push_back({"restore", -1, 0.0}); }
  bool SerializeState(IByteChunk& chunk) const override
  {
    fault.ThrowIfAt("save");
    return IPlugAAX::SerializeState(chunk);
  }
  int UnserializeState(const IByteChunk& chunk, int startPos) override
  {
    fault.ThrowIfAt("restore");
    return IPlugAAX::UnserializeState(chunk, startPos);
  }
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    fault.ThrowIfAt("block");
    blockSizes.push_back(nFrames);
    if (block)
      block(inputs, outputs, nFrames);
  }

  using IPlugAAX::OnParamChange;

  BlockFunc block;
  std::vector<Event> events;
  std::vector<int> blockSizes;
  // Makes a callback throw: "change", "reset", "save", "restore" or "block".
  InjectedFault fault;
};
} // namespace aaxtest
