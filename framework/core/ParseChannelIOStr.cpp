/*
 * Parses the channel layout string into IOConfig entries. The outer loop splits the text at
 * whitespace, ParseLayout splits each token at its single dash, and ParseBuses turns each side
 * into bus channel counts, rejecting the whole token on any bad field. Accepted layouts raise the
 * running maxima of channel sums and bus counts; rejected tokens change nothing. Example: "1-1 2-2
 * x 1.1-2" gives 3 layouts, at most 2 input channels, 2 input buses, 2 output channels and 1
 * output bus.
 */
#include "IPlugProcessor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

namespace
{
// Parses one side of a layout, "2.1" or "" (no buses), into bus channel counts.
// Returns false on anything but '.'-separated decimal counts.
bool ParseBuses(const std::string& side, std::vector<int>& buses)
{
  buses.clear();
  if (side.empty())
    return true;
  long long sideTotal = 0;
  size_t start = 0;
  while (true)
  {
    // find returns npos when no dot is left, and min turns that into the end of the side.
    const size_t end = std::min(side.find('.', start), side.size());
    // Empty fields such as ".2", "2..1" or a trailing "2." are rejected.
    if (end == start)
      return false;
    long long count = 0;
    for (size_t i = start; i < end; ++i)
    {
      if (!std::isdigit(static_cast<unsigned char>(side[i])))
        return false;
      count = count * 10 + (side[i] - '0');
      // Checked after every digit, so count stays far below the long long limit.
      if (count > INT_MAX)
        return false;
    }
    sideTotal += count;
    // The side total is capped as well, so that summed channel counts fit in int.
    if (sideTotal > INT_MAX)
      return false;
    // A bus with zero channels is dropped and later buses move down an index: "0.2" yields a
    // single bus of 2 at index 0.
    if (count > 0)
      buses.push_back(static_cast<int>(count));
    if (end == side.size())
      return true;
    start = end + 1;
  }
}

bool ParseLayout(const std::string& token, IOConfig& config)
{
  const size_t dash = token.find('-');
  // A token needs exactly one dash; "2-2-2" is rejected, while "-2" means no inputs.
  if (dash == std::string::npos || token.find('-', dash + 1) != std::string::npos)
    return false;
  return ParseBuses(token.substr(0, dash), config.inputBuses) &&
         ParseBuses(token.substr(dash + 1), config.outputBuses);
}
} // namespace

int IPlugProcessor::ParseChannelIOStr(const char* channelIOStr, std::vector<IOConfig>& configs,
                                      int& totalNInChans, int& totalNOutChans, int& totalNInBuses,
                                      int& totalNOutBuses)
{
  configs.clear();
  // The outputs are reset even when the string is null.
  totalNInChans = totalNOutChans = totalNInBuses = totalNOutBuses = 0;
  if (channelIOStr == nullptr)
    return 0;

  const std::string text(channelIOStr);
  size_t pos = 0;
  while (pos < text.size())
  {
    if (std::isspace(static_cast<unsigned char>(text[pos])))
    {
      ++pos;
      continue;
    }
    size_t end = pos;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
      ++end;
    IOConfig config;
    if (ParseLayout(text.substr(pos, end - pos), config))
    {
      totalNInChans = std::max(totalNInChans, config.GetTotalNChannels(ERoute::kInput));
      totalNOutChans = std::max(totalNOutChans, config.GetTotalNChannels(ERoute::kOutput));
      totalNInBuses = std::max(totalNInBuses, config.NBuses(ERoute::kInput));
      totalNOutBuses = std::max(totalNOutBuses, config.NBuses(ERoute::kOutput));
      configs.push_back(std::move(config));
    }
    pos = end;
  }
  return static_cast<int>(configs.size());
}
