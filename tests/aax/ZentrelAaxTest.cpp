#include "ComparisonScenario.h"
#include "HostCalls.h"
#include "RecordingHost.h"
#include "Zentrel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace aaxtest;

namespace
{
constexpr AAX_CTypeID kZTL1 = 0x5A544C31;

// A Zentrel instance as an AAX host makes it: procedure 0, then effect initialisation.
struct AaxInstance
{
  explicit AaxInstance(AAX_EStemFormat format = AAX_eStemFormat_Stereo)
    : controller(kScenarioSampleRate, format, format), plug(MakePlug(InstanceInfo{}))
  {
    EXPECT_EQ(plug->Initialize(&controller), AAX_SUCCESS);
  }
  StandInController controller;
  std::unique_ptr<Zentrel> plug;
};

// Renders a scenario through the render callback, block by block as a host would.
std::vector<float> RenderThroughAax(const Scenario& scenario)
{
  AaxInstance instance(scenario.numMainChannels == 2 ? AAX_eStemFormat_Stereo : AAX_eStemFormat_Mono);
  for (const auto& [paramIdx, value] : scenario.normalizedSettings)
    EXPECT_EQ(instance.plug->UpdateParameterNormalizedValue(std::to_string(paramIdx + 1).c_str(), value),
              AAX_SUCCESS);

  const int numInputs = scenario.numMainChannels + (scenario.withSideChain ? 1 : 0);
  std::vector<std::vector<float>> inputs(static_cast<size_t>(numInputs), std::vector<float>(kScenarioFrames));
  for (int i = 0; i < kScenarioFrames; ++i)
  {
    for (int c = 0; c < scenario.numMainChannels; ++c)
      inputs[c][i] = ScenarioSample(c, i);
    if (scenario.withSideChain)
      inputs[numInputs - 1][i] = ScenarioSample(2, i);
  }
  std::vector<std::vector<float>> outputs(static_cast<size_t>(scenario.numMainChannels),
                                          std::vector<float>(kScenarioFrames));
  const int32_t sideChainChannel = scenario.withSideChain ? numInputs - 1 : 0;
  const int32_t numSamples = kScenarioBlock;
  for (int block = 0; block < kScenarioBlocks; ++block)
  {
    const size_t offset = static_cast<size_t>(block * kScenarioBlock);
    std::vector<float*> in;
    for (auto& channel : inputs)
      in.push_back(channel.data() + offset);
    std::vector<float*> out;
    for (auto& channel : outputs)
      out.push_back(channel.data() + offset);
    AaxRenderContext context{in.data(), out.data(), &numSamples, instance.plug.get(), &sideChainChannel};
    AaxRenderContext* instances[] = {&context};
    IPlugAAX::RenderCallback(instances, 1);
  }
  std::vector<float> all;
  for (const auto& channel : outputs)
    all.insert(all.end(), channel.begin(), channel.end());
  return all;
}

std::vector<float> RenderThroughHeadless(const Scenario& scenario)
{
  const std::string command = std::string(ZENTREL_HEADLESS_REFERENCE_RENDER) + " " + scenario.name;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::vector<float> all(static_cast<size_t>(scenario.numMainChannels * kScenarioFrames));
  const size_t read = pipe != nullptr ? std::fread(all.data(), sizeof(float), all.size(), pipe) : 0;
  EXPECT_EQ(read, all.size());
  if (pipe != nullptr)
  {
    EXPECT_EQ(pclose(pipe), 0);
  }
  return all;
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
  EXPECT_DOUBLE_EQ(instance.plug->GetCookedValues().inputGain, std::exp(-6.0 * 0.1151292546497));
  EXPECT_EQ(instance.plug->GetCookedValues().outputGain, 1.0);
  EXPECT_EQ(instance.plug->GetCookedValues().dcThreshold, 0.25);
  EXPECT_EQ(instance.plug->GetCookedValues().mix, 1.0);
  EXPECT_EQ(instance.plug->GetCookedValues().bypass, 1);

  std::vector<float> input(2048);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = ScenarioSample(0, static_cast<int>(i));
  std::vector<float> output(input.size(), -1.0f);
  float* in[] = {input.data()};
  float* out[] = {output.data()};
  const int32_t numSamples = static_cast<int32_t>(input.size());
  instance.plug->RenderAudio({in, out, &numSamples, instance.plug.get(), nullptr});
  double energy = 0.0;
  for (size_t i = 0; i < output.size(); ++i)
  {
    ASSERT_TRUE(std::isfinite(output[i])) << i;
    if (i < 64)
    {
      ASSERT_EQ(output[i], 0.0f) << i;
    }
    energy += static_cast<double>(output[i]) * output[i];
  }
  EXPECT_GT(energy, 1.0) << "the processed signal arrives";
}

TEST(ZentrelAax, RenderMatchesTheHeadlessBuildSampleForSample)
{
  for (const Scenario& scenario : Scenarios())
  {
    SCOPED_TRACE(scenario.name);
    const std::vector<float> aax = RenderThroughAax(scenario);
    const std::vector<float> headless = RenderThroughHeadless(scenario);
    ASSERT_EQ(aax.size(), headless.size());
    size_t mismatches = 0;
    double energy = 0.0;
    for (size_t i = 0; i < aax.size(); ++i)
    {
      mismatches += std::memcmp(&aax[i], &headless[i], sizeof(float)) != 0;
      energy += static_cast<double>(aax[i]) * aax[i];
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GT(energy, 1.0);
  }
}

TEST(ZentrelAax, ExternalKeyFromTheSideChainChangesTheOutput)
{
  Scenario unkeyed = *FindScenario("stereo-sidechain");
  unkeyed.withSideChain = false;
  EXPECT_NE(RenderThroughAax(*FindScenario("stereo-sidechain")), RenderThroughAax(unkeyed))
    << "the side-chain channel reaches the detector";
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
  EXPECT_EQ(size, 92u);
  EXPECT_EQ(instance.plug->GetChunkSize(0x5A544C32, &size), AAX_ERROR_INVALID_CHUNK_ID);

  const std::vector<uint8_t> data = SavedChunk(*instance.plug, kZTL1);
  ASSERT_EQ(data.size(), 92u);
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 12), std::vector<uint8_t>(12, 0))
    << "no editor opened yet";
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
  std::vector<uint8_t> data = SavedChunk(plug, kZTL1);
  plug.UpdateParameterNormalizedValue("6", 1.0);
  plug.UpdateParameterNormalizedValue("8", 0.0);

  const AAX_SPlugInChunk chunk = ChunkOf(data, kZTL1);
  bool equal = true;
  EXPECT_EQ(plug.CompareActiveChunk(&chunk, &equal), AAX_SUCCESS);
  EXPECT_FALSE(equal);
  EXPECT_EQ(plug.SetChunk(0x5A544C32, &chunk), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(plug.GetParam(kMix)->Value(), 100.0);

  EXPECT_EQ(plug.SetChunk(kZTL1, &chunk), AAX_SUCCESS);
  EXPECT_EQ(plug.GetParam(kMix)->Value(), 25.0);
  EXPECT_EQ(plug.GetParam(kTimeConstant)->Value(), 3.0);
  EXPECT_EQ(plug.GetCookedValues().mix, 0.25);
  EXPECT_EQ(plug.GetCookedValues().timeConstant, 3);
  EXPECT_EQ(HostValue(plug, "6"), 0.25);
  EXPECT_DOUBLE_EQ(HostValue(plug, "8"), 0.6);
  EXPECT_EQ(plug.CompareActiveChunk(&chunk, &equal), AAX_SUCCESS);
  EXPECT_TRUE(equal);
  int32_t changes = 0;
  plug.GetNumberOfChanges(&changes);
  EXPECT_EQ(changes, 1);
}
