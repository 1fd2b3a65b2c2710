/*
 * Channel counts over one direction's bus list of a layout; a bus index outside the list counts as
 * 0 channels.
 */
#include "IOConfig.h"

#include <numeric>

int IOConfig::NChansOnBus(ERoute direction, int busIdx) const
{
  const std::vector<int>& buses = Buses(direction);
  return busIdx >= 0 && busIdx < static_cast<int>(buses.size()) ? buses[busIdx] : 0;
}

int IOConfig::GetTotalNChannels(ERoute direction) const
{
  const std::vector<int>& buses = Buses(direction);
  return std::accumulate(buses.begin(), buses.end(), 0);
}
