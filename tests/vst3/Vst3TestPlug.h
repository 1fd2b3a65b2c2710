#pragma once

#include "IByteChunk.h"
#include "InjectedFault.h"
#include "IPlugVST3.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A small plug-in on the VST3 base: it records the callbacks the wrapper makes and runs the block
// function a test installs. Same channel layouts and latency as Zentrel.
namespace vst3test
{
enum TestParams
{
  kGain = 0,   // double -96..0 dB, step 1, default -18
  kMode,       // int 0..5 with display texts
  kLocked,     // double 0..10, step 0.1, cannot be automated
  kMeterLike,  // never declared
  kNumTestParams
};

constexpr const char* kTestChannelIO = "1-1 1.1-1 1.2-1 1.2-2 2.1-1 2.1-2 2-2 2.2-2";

inline Config MakeTestConfig()
{
  return Config{kNumTestParams, 1, kTestChannelIO, "Vst3Plug", "Vst3Plug", "TestMaker", 0x00010000,
                0x56535431, 0x546D6B72, 64, false, false, false, true, 0, true, 815, 331,
                407, 1630, 165, 662, false, "org.example.vst3plug"};
}

class Vst3TestPlug final : public IPlugVST3
{
public:
  using BlockFunc = std::function<void(double** inputs, double** outputs, int nFrames)>;

  explicit Vst3TestPlug(bool* destroyed = nullptr) : IPlugVST3(InstanceInfo{}, MakeTestConfig()), mDestroyed(destroyed)
  {
    GetParam(kGain)->InitDouble("Gain", -18., -96., 0., 1., "dB");
    GetParam(kMode)->InitInt("Mode", 0, 0, 5);
    const char* modeTexts[] = {"zero", "one", "two", "three", "four", "five"};
    for (int i = 0; i < 6; ++i)
      GetParam(kMode)->SetDisplayText(i, modeTexts[i]);
    GetParam(kLocked)->InitDouble("Locked", 5., 0., 10., 0.1, "", IParam::kFlagCannotAutomate, "",
                                  IParam::ShapeLinear, IParam::kUnitCustom, [this](double value, char* out, int size) {
                                    fault.ThrowIfAt("display");
                                    std::snprintf(out, static_cast<size_t>(size), "%.1f", value);
                                  });
  }
  ~Vst3TestPlug() override
  {
    if (mDestroyed != nullptr)
      *mDestroyed = true;
  }

  void OnParamChange(int paramIdx) override
  {
    fault.ThrowIfAt("change");
    changes.push_back({paramIdx, GetParam(paramIdx)->Value()});
  }
  void OnReset() override
  {
    fault.ThrowIfAt("reset");
    resets.push_back({GetSampleRate(), GetBlockSize()});
  }
  void OnActivate(bool) override { fault.ThrowIfAt("activate"); }
  void OnRestoreState() override { ++restores; }
  bool SerializeState(IByteChunk& chunk) const override
  {
    fault.ThrowIfAt("save");
    return IPlugVST3::SerializeState(chunk);
  }
  int UnserializeState(const IByteChunk& chunk, int startPos) override
  {
    fault.ThrowIfAt("restore");
    return IPlugVST3::UnserializeState(chunk, startPos);
  }
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    fault.ThrowIfAt("block");
    blockSizes.push_back(nFrames);
    if (block)
      block(inputs, outputs, nFrames);
  }

  struct Change
  {
    int paramIdx;
    double value;
    bool operator==(const Change& other) const { return paramIdx == other.paramIdx && value == other.value; }
  };
  struct Reset
  {
    double sampleRate;
    int blockSize;
    bool operator==(const Reset& other) const { return sampleRate == other.sampleRate && blockSize == other.blockSize; }
  };

  BlockFunc block;
  std::vector<Change> changes;
  std::vector<Reset> resets;
  std::vector<int> blockSizes;
  int restores = 0;
  // Makes a callback throw: "change", "reset", "activate", "save", "restore", "block" or "display".
  InjectedFault fault;

private:
  bool* mDestroyed;
};

// The component and controller sides of a plug-in, for the calls both sides declare.
inline Steinberg::Vst::IComponent* Component(IPlugVST3* plug)
{
  return plug;
}

inline Steinberg::Vst::IEditController* Controller(IPlugVST3* plug)
{
  return plug;
}

// Output 0 = input 0 + input 2, output 1 = input 1 + input 3: with distinct values on each host
// channel a test sees which channel landed where.
inline void SumMainAndSidechain(double** inputs, double** outputs, int nFrames)
{
  for (int i = 0; i < nFrames; ++i)
  {
    const double left = inputs[0][i] + inputs[2][i];
    const double right = inputs[1][i] + inputs[3][i];
    outputs[0][i] = left;
    outputs[1][i] = right;
  }
}
} // namespace vst3test
