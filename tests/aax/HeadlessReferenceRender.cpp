// Renders a comparison scenario through the headless build of the plug-in and
// writes the output channels, one after the other, as raw floats to stdout.

#include "ComparisonScenario.h"
#include "Zentrel.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
  using namespace aaxtest;
  // Exactly one argument naming a known scenario is accepted.
  const Scenario* scenario = argc == 2 ? FindScenario(argv[1]) : nullptr;
  if (scenario == nullptr)
  {
    std::fprintf(stderr, "usage: %s <scenario>\n", argv[0]);
    // Exit code 2 marks a usage error, as opposed to a rendered run.
    return 2;
  }

  std::unique_ptr<Zentrel> plug(MakePlug(InstanceInfo{}));
  plug->Initialize();
  // Processing is set up before the scenario's parameter values are applied.
  plug->SetupProcessing(kScenarioSampleRate, kScenarioBlock);
  for (const auto& [paramIdx, value] : scenario->normalizedSettings)
    plug->SetParameterFromHost(paramIdx, value);

  // Three input channels are always filled: two main and one sidechain, used or not.
  std::vector<std::vector<float>> inputs(3, std::vector<float>(kScenarioFrames));
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < kScenarioFrames; ++i)
      inputs[c][i] = ScenarioSample(c, i);
  std::vector<std::vector<float>> outputs(2, std::vector<float>(kScenarioFrames));

  for (int block = 0; block < kScenarioBlocks; ++block)
  {
    const int offset = block * kScenarioBlock;
    const bool stereo = scenario->numMainChannels == 2;
    // Input slots are two main channels, the sidechain and a null fourth. A mono scenario leaves
    // slot 1 null, and a scenario without sidechain leaves slot 2 null.
    const float* in[4] = {inputs[0].data() + offset, stereo ? inputs[1].data() + offset : nullptr,
                          scenario->withSideChain ? inputs[2].data() + offset : nullptr, nullptr};
    float* out[2] = {outputs[0].data() + offset, stereo ? outputs[1].data() + offset : nullptr};
    // Each block starts kScenarioBlock frames after the previous one, so the output buffers are
    // filled end to end.
    plug->Process(in, 4, out, 2, kScenarioBlock);
  }
  // Only the main channels the scenario uses are written.
  for (int c = 0; c < scenario->numMainChannels; ++c)
    std::fwrite(outputs[c].data(), sizeof(float), outputs[c].size(), stdout);
  return 0;
}
