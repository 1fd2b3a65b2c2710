/*
 * Builds the bus lists the host sees from the processor, once, at construction. Each bus is sized
 * to the most channels it has in any layout. The processor's layouts are kept to judge the speaker
 * arrangements the host sends later. SetArrangements turns those arrangements into per-bus channel
 * counts and accepts them only when they match a listed layout. Activation flags and arrangements
 * are the only state that changes after construction.
 */
#include "Vst3Buses.h"

#include "IPlugProcessor.h"

namespace Vst = Steinberg::Vst;

namespace
{
std::vector<Vst3Buses::Bus> MakeBuses(const IPlugProcessor& processor, ERoute route)
{
  std::vector<Vst3Buses::Bus> buses;
  const int nBuses = processor.MaxNBuses(route);
  // Channels are numbered across buses in order: buses of at most 2 and 1 channels get
  // firstChannel 0 and 2.
  int firstChannel = 0;
  for (int i = 0; i < nBuses; ++i)
  {
    const int maxChannels = processor.MaxNBusChannels(route, i);
    const bool isMain = i == 0;
    buses.push_back({processor.GetBusName(route, i, nBuses), isMain ? Vst::kMain : Vst::kAux,
                     Vst3Buses::ArrangementForChannels(maxChannels), isMain, firstChannel, maxChannels});
    firstChannel += maxChannels;
  }
  return buses;
}

// The channel count of an arrangement this wrapper understands, or -1.
int ChannelsOfKnownArrangement(Vst::SpeakerArrangement arrangement)
{
  // Only 0 to 2 channels map back, so a wider arrangement is refused here even though
  // ArrangementForChannels can produce one.
  for (int n = 0; n <= 2; ++n)
  {
    if (arrangement == Vst3Buses::ArrangementForChannels(n))
      return n;
  }
  return -1;
}

// Channel counts of the host's arrangements for nBuses buses, with trailing empty buses dropped
// as the layouts list them; false for an arrangement that is not understood.
bool ChannelCounts(const Vst::SpeakerArrangement* arrangements, int nGiven, int nBuses, std::vector<int>& counts)
{
  counts.assign(static_cast<size_t>(nBuses), 0);
  for (int i = 0; i < nGiven; ++i)
  {
    const int n = ChannelsOfKnownArrangement(arrangements[i]);
    if (n < 0)
      return false;
    counts[static_cast<size_t>(i)] = n;
  }
  // Example: for two buses the host sends stereo and empty, giving {2, 0} and then {2}.
  while (!counts.empty() && counts.back() == 0)
    counts.pop_back();
  return true;
}
} // namespace

Vst3Buses::Vst3Buses(const IPlugProcessor& processor)
  : mInputBuses(MakeBuses(processor, ERoute::kInput))
  , mOutputBuses(MakeBuses(processor, ERoute::kOutput))
{
  for (int i = 0; i < processor.NIOConfigs(); ++i)
    mLayouts.push_back(processor.GetIOConfig(i));
}

Vst::SpeakerArrangement Vst3Buses::ArrangementForChannels(int nChannels)
{
  if (nChannels <= 0)
    return Vst::SpeakerArr::kEmpty;
  if (nChannels == 1)
    return Vst::SpeakerArr::kMono;
  if (nChannels == 2)
    return Vst::SpeakerArr::kStereo;
  // More than two channels take the lowest nChannels speaker bits, so 4 gives 0xF. Sixty-four or
  // more sets every bit, since shifting a 64-bit value by 64 is undefined.
  return nChannels >= 64 ? ~Vst::SpeakerArrangement{0} : (Vst::SpeakerArrangement{1} << nChannels) - 1;
}

std::vector<Vst3Buses::Bus>& Vst3Buses::Buses(Vst::BusDirection direction)
{
  return direction == Vst::kInput ? mInputBuses : mOutputBuses;
}

const std::vector<Vst3Buses::Bus>& Vst3Buses::Buses(Vst::BusDirection direction) const
{
  return direction == Vst::kInput ? mInputBuses : mOutputBuses;
}

int Vst3Buses::Count(Vst::BusDirection direction) const
{
  return static_cast<int>(Buses(direction).size());
}

int Vst3Buses::TotalChannels(Vst::BusDirection direction) const
{
  int total = 0;
  for (const Bus& bus : Buses(direction))
    total += bus.maxChannels;
  return total;
}

const Vst3Buses::Bus* Vst3Buses::Get(Vst::BusDirection direction, int index) const
{
  const std::vector<Bus>& buses = Buses(direction);
  return index >= 0 && index < static_cast<int>(buses.size()) ? &buses[static_cast<size_t>(index)] : nullptr;
}

bool Vst3Buses::Activate(Vst::BusDirection direction, int index, bool state)
{
  std::vector<Bus>& buses = Buses(direction);
  if (index < 0 || index >= static_cast<int>(buses.size()))
    return false;
  buses[static_cast<size_t>(index)].active = state;
  return true;
}

bool Vst3Buses::IsListedLayout(const std::vector<int>& inputChannels, const std::vector<int>& outputChannels) const
{
  for (const IOConfig& layout : mLayouts)
  {
    // Input and output counts must both match the same layout.
    if (layout.inputBuses == inputChannels && layout.outputBuses == outputChannels)
      return true;
  }
  return false;
}

bool Vst3Buses::SetArrangements(const Vst::SpeakerArrangement* inputs, int nInputs,
                                const Vst::SpeakerArrangement* outputs, int nOutputs)
{
  // All checks come before any assignment, so a refused call leaves every arrangement as it was.
  if (nInputs < 0 || nOutputs < 0 || nInputs > Count(Vst::kInput) || nOutputs > Count(Vst::kOutput))
    return false;
  if ((nInputs > 0 && inputs == nullptr) || (nOutputs > 0 && outputs == nullptr))
    return false;

  std::vector<int> inputChannels;
  std::vector<int> outputChannels;
  if (!ChannelCounts(inputs, nInputs, Count(Vst::kInput), inputChannels)
      || !ChannelCounts(outputs, nOutputs, Count(Vst::kOutput), outputChannels)
      || !IsListedLayout(inputChannels, outputChannels))
    return false;

  // Buses past the host's count get kEmpty, matching the zero they counted as when the layout was
  // checked.
  for (int i = 0; i < Count(Vst::kInput); ++i)
    mInputBuses[static_cast<size_t>(i)].arrangement = i < nInputs ? inputs[i] : Vst::SpeakerArr::kEmpty;
  for (int i = 0; i < Count(Vst::kOutput); ++i)
    mOutputBuses[static_cast<size_t>(i)].arrangement = i < nOutputs ? outputs[i] : Vst::SpeakerArr::kEmpty;
  return true;
}
