// The audio path of a prepared Zentrel makes no heap call. This program links
// the counting operator new and delete, so it stands on its own.

#include "HeapCallCounter.h"
#include "PluginHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

using namespace plugtest;

namespace
{
constexpr int kBlockSize = 256;
// 3 * 256 + 17 = 785 frames, longer than the prepared block size and not a multiple of it; every
// buffer is sized for this longest run.
constexpr int kLongBlock = 3 * kBlockSize + 17;

// Four noise inputs and two outputs in both sample formats, long enough for any block.
struct HostBuffers
{
  // Each input channel gets its own seed, 50 to 53, and the float vectors hold the same samples
  // narrowed. The pointer arrays are filled here, outside any counted region.
  HostBuffers()
  {
    for (int c = 0; c < 4; ++c)
    {
      inDouble[c] = Noise(kLongBlock, 0.9, 50u + static_cast<std::uint32_t>(c));
      inFloat[c].assign(inDouble[c].begin(), inDouble[c].end());
      inDoublePtrs[c] = inDouble[c].data();
      inFloatPtrs[c] = inFloat[c].data();
    }
    for (int c = 0; c < 2; ++c)
    {
      outDouble[c].assign(kLongBlock, 0.0);
      outFloat[c].assign(kLongBlock, 0.0f);
      outDoublePtrs[c] = outDouble[c].data();
      outFloatPtrs[c] = outFloat[c].data();
    }
  }

  std::vector<double> inDouble[4];
  std::vector<float> inFloat[4];
  std::vector<double> outDouble[2];
  std::vector<float> outFloat[2];
  // Pointers into the vectors above stay valid because those vectors are never resized after
  // construction.
  const double* inDoublePtrs[4];
  const float* inFloatPtrs[4];
  double* outDoublePtrs[2];
  float* outFloatPtrs[2];
};

// One Process call shape: sample format, channel counts and frame count, including a zero-frame
// call and the one-in, one-out case without sidechain.
struct Block
{
  const char* name;
  bool floatSamples;
  int nInputs;
  int nOutputs;
  int frames;
};

constexpr Block kBlocks[] = {
  {"double, the block size", false, 4, 2, kBlockSize},
  {"double, shorter than the block size", false, 4, 2, 37},
  {"double, longer than the block size", false, 4, 2, kLongBlock},
  {"double, 0 frames", false, 4, 2, 0},
  {"double, mono without sidechain", false, 1, 1, kLongBlock},
  {"float, the block size", true, 4, 2, kBlockSize},
  {"float, shorter than the block size", true, 4, 2, 37},
  {"float, longer than the block size", true, 4, 2, kLongBlock},
  {"float, 0 frames", true, 4, 2, 0},
  {"float, mono without sidechain", true, 1, 1, kLongBlock},
};

// A parameter change applied through SetParam before any counted call, so whatever it triggers
// falls outside the measured region.
struct Setting
{
  const char* name;
  std::function<void(Zentrel&)> apply;
};

const Setting kSettings[] = {
  {"defaults", [](Zentrel&) {}},
  {"external key, sidechain filter, auto release",
   [](Zentrel& p) {
     SetParam(p, kExternalSidechain, 1);
     SetParam(p, kSidechainFilter, 300);
     SetParam(p, kTimeConstant, 5);
   }},
  {"plain input, mix 50", [](Zentrel& p) { SetParam(p, kBypass, 0); SetParam(p, kMix, 50); }},
};

void ExpectNoHeapCalls(const heapcount::HeapCalls& calls)
{
  EXPECT_EQ(calls.allocations, 0);
  EXPECT_EQ(calls.frees, 0);
}

// Each allocation in the counter test is written here; writes to a volatile object are observable,
// so the new and delete pairs cannot be dropped as unused.
void* volatile gEscape = nullptr;
} // namespace

TEST(HeapCallCounter, CountsEveryKindOfHeapCall)
{
  // Alignment 64 sends new through the aligned operator new, so together with the vector's plain
  // allocation, array new and nothrow new, four different overloads are exercised.
  struct alignas(64) Wide
  {
    char bytes[64];
  };
  const heapcount::HeapCalls calls = heapcount::During([] {
    std::vector<double> vector(16);
    gEscape = vector.data();
    int* array = new int[8];
    gEscape = array;
    delete[] array;
    Wide* wide = new Wide;
    gEscape = wide;
    delete wide;
    int* single = new (std::nothrow) int(3);
    gEscape = single;
    delete single;
  });
  // One allocation and one free per overload; the vector frees its buffer as the lambda returns.
  EXPECT_EQ(calls.allocations, 4);
  EXPECT_EQ(calls.frees, 4);
}

TEST(ZentrelAudioPath, ProcessMakesNoHeapCall)
{
  for (double rate : {44100.0, 32000.0})
    for (const Setting& setting : kSettings)
    {
      // The instance and buffers are created before any counted region, so their own allocations
      // never count. One instance then processes every block shape in turn at both rates, carrying
      // its state from block to block.
      auto plug = MakeRunning(rate, kBlockSize);
      setting.apply(*plug);
      HostBuffers buffers;
      for (const Block& block : kBlocks)
      {
        SCOPED_TRACE(std::to_string(rate) + ", " + setting.name + ", " + block.name);
        ExpectNoHeapCalls(heapcount::During([&] {
          if (block.floatSamples)
            plug->Process(buffers.inFloatPtrs, block.nInputs, buffers.outFloatPtrs, block.nOutputs, block.frames);
          else
            plug->Process(buffers.inDoublePtrs, block.nInputs, buffers.outDoublePtrs, block.nOutputs, block.frames);
        }));
      }
    }
}

TEST(ZentrelAudioPath, HostAutomationBeforeABlockMakesNoHeapCall)
{
  auto plug = MakeRunning(48000.0, kBlockSize);
  HostBuffers buffers;
  ExpectNoHeapCalls(heapcount::During([&] {
    // Sets every parameter, the meter included, to normalised 0.7 inside the counted region, so
    // the host path's notifications are measured along with the block.
    for (int idx = 0; idx < kNumParams; ++idx)
      plug->SetParameterFromHost(idx, 0.7);
    plug->Process(buffers.inDoublePtrs, 4, buffers.outDoublePtrs, 2, kBlockSize);
  }));
}

TEST(ZentrelAudioPath, HostBypassMakesNoHeapCall)
{
  auto plug = MakeRunning(48000.0, kBlockSize);
  HostBuffers buffers;
  ExpectNoHeapCalls(heapcount::During([&] {
    // Pass-through covers a 785-frame run in both sample formats and in the four-in, two-out and
    // one-in, one-out shapes.
    plug->PassThroughBuffers(buffers.inDoublePtrs, 4, buffers.outDoublePtrs, 2, kLongBlock);
    plug->PassThroughBuffers(buffers.inFloatPtrs, 1, buffers.outFloatPtrs, 1, kLongBlock);
  }));
}
