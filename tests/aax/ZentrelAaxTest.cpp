/*
 * Runs the Zentrel plug through the AAX adaptor as a host would: construction, Initialize with a
 * StandInController, chunk get and set, and the render callback. AaxInstance does the construction
 * and initialisation. RenderThroughAax writes a stored case's values into a chunk, sets it, and
 * feeds the case's input through the callback in 128-frame host blocks. Its output is compared
 * exactly against stored reference renders converted to float. Other tests check the exposed
 * parameter IDs and names, the cooked values after initialisation, the chunk's size and byte
 * layout, and that setting a chunk updates parameters, cooked values and host values.
 */
#include "HostCalls.h"
#include "RecordingHost.h"
#include "StoredRenders.h"
#include "Zentrel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace aaxtest;

namespace
{
// The chunk ID the plug answers to; 0x5A544C32 serves below as an ID it must reject.
constexpr AAX_CTypeID kZTL1 = 0x5A544C31;

// A Zentrel instance as an AAX host makes it: procedure 0, then effect initialisation.
struct AaxInstance
{
  explicit AaxInstance(AAX_EStemFormat format = AAX_eStemFormat_Stereo, double sampleRate = 48000.0)
    : controller(sampleRate, format, format), plug(MakePlug(InstanceInfo{}))
  {
    // EXPECT rather than ASSERT: a failed initialisation is reported, but the instance is still
    // built.
    EXPECT_EQ(plug->Initialize(&controller), AAX_SUCCESS);
  }
  StandInController controller;
  std::unique_ptr<Zentrel> plug;
};

// Renders a stored-render case through the render callback in host blocks of 128 frames, its values
// restored through the chunk setter; with a side chain, the case's left key channel feeds it.
std::vector<std::vector<float>> RenderThroughAax(int caseIdx, int numMainChannels, bool withSideChain)
{
  const chainrenders::Case& c = chainrenders::kCases[caseIdx];
  AaxInstance instance(numMainChannels == 2 ? AAX_eStemFormat_Stereo : AAX_eStemFormat_Mono, c.sampleRate);
  // Twelve zero bytes come first, then each value as its 8 raw bytes, so N values give a chunk of
  // 12 + 8N bytes.
  std::vector<uint8_t> state(12, 0);
  for (double value : c.values)
  {
    uint8_t bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    state.insert(state.end(), bytes, bytes + sizeof value);
  }
  const AAX_SPlugInChunk chunk = ChunkOf(state, kZTL1);
  EXPECT_EQ(instance.plug->SetChunk(kZTL1, &chunk), AAX_SUCCESS);

  // The side chain is one extra host input after the main channels. A keyed stereo case has 3
  // inputs with the side chain at index 2, and a keyed mono case has 2 with it at index 1.
  const int numInputs = numMainChannels + (withSideChain ? 1 : 0);
  std::vector<std::vector<float>> inputs(static_cast<size_t>(numInputs));
  for (int i = 0; i < chainrenders::kFrames; ++i)
  {
    for (int channel = 0; channel < numMainChannels; ++channel)
      inputs[static_cast<size_t>(channel)].push_back(chainrenders::Input(c, channel, i));
    if (withSideChain)
      inputs.back().push_back(chainrenders::Input(c, 2, i));
  }
  std::vector<std::vector<float>> outputs(static_cast<size_t>(numMainChannels),
                                          std::vector<float>(chainrenders::kFrames));
  // Without a side chain the index is 0, which the render tests show reads as unconnected.
  const int32_t sideChainChannel = withSideChain ? numInputs - 1 : 0;
  constexpr int32_t kBlock = 128;
  // Every block points into the same full-length buffers at a growing offset, so the plug's state
  // carries across the callbacks just as in a host.
  for (int offset = 0; offset < chainrenders::kFrames; offset += kBlock)
  {
    std::vector<float*> in;
    for (auto& channel : inputs)
      in.push_back(channel.data() + offset);
    std::vector<float*> out;
    for (auto& channel : outputs)
      out.push_back(channel.data() + offset);
    // kBlock is constexpr, so its address serves as the frame count for every block.
    AaxRenderContext context{in.data(), out.data(), &kBlock, instance.plug.get(), &sideChainChannel};
    AaxRenderContext* instances[] = {&context};
    IPlugAAX::RenderCallback(instances, 1);
  }
  return outputs;
}

std::vector<float> StoredChannel(int caseIdx, int channel)
{
  std::vector<float> samples;
  for (int frame = 0; frame < chainrenders::kFrames; ++frame)
    samples.push_back(static_cast<float>(chainrenders::Stored(caseIdx, channel, frame)));
  return samples;
}
} // namespace

TEST(ZentrelAax, HostParametersAreTheDeclaredOnesUnderIndexPlusOneAndMasterBypass)
{
  AaxInstance instance;
  const std::vector<std::string> ids = HostParameterIDs(*instance.plug);
  std::vector<std::string> names(ids.size());
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(instance.plug->GetParameterName(ids[i].c_str(), &names[i]), AAX_SUCCESS) << ids[i];
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "8", "9", "10", "Master Bypass"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Input Gain", "Threshold", "Output", "Sidechain Filter", "DC Threshold",
                                             "Mix", "Time Constant", "Bypass", "External Sidechain",
                                             "Master Bypass"}));
}

TEST(ZentrelAax, InitializationAppliesEveryParameterSoTheChainIsFinite)
{
  AaxInstance instance(AAX_eStemFormat_Mono);
  const Zentrel::CookedValues cooked = instance.plug->GetCookedValues();
  // Input Gain is the only cooked value checked against a formula; the rest must be exact.
  EXPECT_DOUBLE_EQ(cooked.inputGain, std::exp(-6.0 * 0.1151292546497));
  EXPECT_EQ(cooked.outputGain, 1.0);
  EXPECT_EQ(cooked.dcThreshold, 0.25);
  EXPECT_EQ(cooked.mix, 1.0);
  EXPECT_EQ(cooked.bypass, 1);

  std::vector<float> input(2048);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 220.0 * static_cast<double>(i) / 48000.0));
  std::vector<float> output(input.size(), -1.0f);
  float* in[] = {input.data()};
  float* out[] = {output.data()};
  const int32_t numSamples = static_cast<int32_t>(input.size());
  instance.plug->RenderAudio({in, out, &numSamples, instance.plug.get(), nullptr});
  double energy = 0.0;
  for (size_t i = 0; i < output.size(); ++i)
  {
    ASSERT_TRUE(std::isfinite(output[i])) << i;
    // The first 64 output samples must be exact zeros, and every sample must be finite.
    if (i < 64)
    {
      ASSERT_EQ(output[i], 0.0f) << i;
    }
    energy += static_cast<double>(output[i]) * output[i];
  }
  // Near unity gain, the tail of a 0.5 sine carries about 0.125 per sample, roughly 248 over 1984
  // samples, so an energy above 1 only shows that signal gets through.
  EXPECT_GT(energy, 1.0) << "the processed signal arrives";
}

TEST(ZentrelAax, RendersTheStoredRendersInStereoAndMono)
{
  // The channels are processed apart, so the mono layout gives the stored left channel. The AAX side
  // chain is one channel: with the external key only the left channel has its key.
  for (int caseIdx = 0; caseIdx < chainrenders::kNumCases; ++caseIdx)
  {
    // Keyed cases feed the side chain. The right channel is compared only for unkeyed cases, since
    // just the left one gets its key here.
    const bool keyed = chainrenders::kCases[caseIdx].keyed;
    SCOPED_TRACE(chainrenders::kCases[caseIdx].name);
    const auto stereo = RenderThroughAax(caseIdx, 2, keyed);
    EXPECT_EQ(stereo[0], StoredChannel(caseIdx, 0));
    if (!keyed)
    {
      EXPECT_EQ(stereo[1], StoredChannel(caseIdx, 1));
    }
    EXPECT_EQ(RenderThroughAax(caseIdx, 1, keyed)[0], StoredChannel(caseIdx, 0)) << "mono";
  }
}

TEST(ZentrelAax, ExternalKeyComesFromTheSideChainChannel)
{
  for (int caseIdx = 0; caseIdx < chainrenders::kNumCases; ++caseIdx)
    if (chainrenders::kCases[caseIdx].keyed)
    {
      // Rendering a keyed case without the side chain must differ from the stored left channel.
      EXPECT_NE(RenderThroughAax(caseIdx, 2, false)[0], StoredChannel(caseIdx, 0))
        << "without the side chain the key is silent";
    }
}

TEST(ZentrelAax, ChunkIsTheNinetyTwoByteStateUnderZTL1)
{
  AaxInstance instance;
  AAX_CTypeID id = 0;
  EXPECT_EQ(instance.plug->GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
  EXPECT_EQ(id, kZTL1);
  EXPECT_EQ(instance.plug->GetChunkIDFromIndex(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
  uint32_t size = 0;
  EXPECT_EQ(instance.plug->GetChunkSize(kZTL1, &size), AAX_SUCCESS);
  // 92 = 12 + 80, leaving room for ten 8-byte values after the 12-byte header.
  EXPECT_EQ(size, 92u);
  EXPECT_EQ(instance.plug->GetChunkSize(0x5A544C32, &size), AAX_ERROR_INVALID_CHUNK_ID);

  const std::vector<uint8_t> data = SavedChunk(*instance.plug, kZTL1);
  ASSERT_EQ(data.size(), 92u);
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 12), std::vector<uint8_t>(12, 0))
    << "no editor opened yet";
  // Values start at byte 12 and each takes 8 bytes, so bytes 76 to 83 hold the ninth value (12 +
  // 8*8).
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 12, data.begin() + 20),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x32, 0xC0}));
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 76, data.begin() + 84),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(ZentrelAax, ChunkSetterRestoresValuesCooksThemAndPushesThemToTheHost)
{
  AaxInstance instance;
  Zentrel& plug = *instance.plug;
  plug.UpdateParameterNormalizedValue("6", 0.25);   // Mix 25 %
  plug.UpdateParameterNormalizedValue("8", 0.6);    // Time Constant 3
  // The chunk is saved with Mix at 25 and Time Constant at 3, then both parameters are moved away
  // so the set below has something to restore.
  std::vector<uint8_t> data = SavedChunk(plug, kZTL1);
  plug.UpdateParameterNormalizedValue("6", 1.0);
  plug.UpdateParameterNormalizedValue("8", 0.0);

  const AAX_SPlugInChunk chunk = ChunkOf(data, kZTL1);
  bool equal = true;
  EXPECT_EQ(plug.CompareActiveChunk(&chunk, &equal), AAX_SUCCESS);
  EXPECT_FALSE(equal);
  // A chunk under the wrong ID must be rejected and leave Mix at the 100 set just before.
  EXPECT_EQ(plug.SetChunk(0x5A544C32, &chunk), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(plug.GetParam(kMix)->Value(), 100.0);

  EXPECT_EQ(plug.SetChunk(kZTL1, &chunk), AAX_SUCCESS);
  EXPECT_EQ(plug.GetParam(kMix)->Value(), 25.0);
  EXPECT_EQ(plug.GetParam(kTimeConstant)->Value(), 3.0);
  // The cooked mix is the percentage as a fraction: 25 gives 0.25.
  EXPECT_EQ(plug.GetCookedValues().mix, 0.25);
  EXPECT_EQ(plug.GetCookedValues().timeConstant, 3);
  EXPECT_EQ(HostValue(plug, "6"), 0.25);
  // EXPECT_DOUBLE_EQ allows for rounding when 3 is turned back into a normalised value.
  EXPECT_DOUBLE_EQ(HostValue(plug, "8"), 0.6);
  EXPECT_EQ(plug.CompareActiveChunk(&chunk, &equal), AAX_SUCCESS);
  EXPECT_TRUE(equal);
  int32_t changes = 0;
  plug.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 1);
}
