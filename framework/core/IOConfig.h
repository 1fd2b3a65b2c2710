#pragma once

#include <vector>

// Direction of a bus. Scoped, so that plug-ins may name their own kInput/kOutput.
enum class ERoute
{
  kInput = 0,
  kOutput = 1
};

// One channel layout: the channel count of each input and output bus.
struct IOConfig
{
  std::vector<int> inputBuses;
  std::vector<int> outputBuses;

  const std::vector<int>& Buses(ERoute direction) const { return direction == ERoute::kInput ? inputBuses : outputBuses; }
  int NBuses(ERoute direction) const { return static_cast<int>(Buses(direction).size()); }
  // 0 for a bus that does not exist.
  int NChansOnBus(ERoute direction, int busIdx) const;
  int GetTotalNChannels(ERoute direction) const;
};
