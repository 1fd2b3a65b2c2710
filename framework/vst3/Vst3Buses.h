#pragma once

#include "IOConfig.h"

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <string>
#include <vector>

class IPlugProcessor;

// The audio buses a VST3 host sees of a processor, taken from its channel layouts: the main bus
// first and auxiliary (sidechain) buses after it, each with its speaker arrangement, activation
// state and the first of the processor's channels it feeds. Only main buses start active.
class Vst3Buses
{
public:
  struct Bus
  {
    std::string name;
    Steinberg::Vst::BusType type;
    Steinberg::Vst::SpeakerArrangement arrangement;
    bool active;
    int firstChannel;  // index of the bus's first channel among the processor's channels
    int maxChannels;   // the most channels the bus has in any layout
  };

  explicit Vst3Buses(const IPlugProcessor& processor);

  int Count(Steinberg::Vst::BusDirection direction) const;
  // The channels of all buses of a direction, each bus at its largest.
  int TotalChannels(Steinberg::Vst::BusDirection direction) const;
  // nullptr for an index without a bus.
  const Bus* Get(Steinberg::Vst::BusDirection direction, int index) const;

  // False for an index without a bus.
  bool Activate(Steinberg::Vst::BusDirection direction, int index, bool state);

  // Takes the arrangements when their channel counts form one of the processor's layouts; a bus
  // the host leaves out counts as empty. Only the empty, mono and stereo arrangements are
  // understood. The arrangement of an inactive bus counts like any other: hosts send one for
  // every bus whatever its state. On refusal nothing changes.
  bool SetArrangements(const Steinberg::Vst::SpeakerArrangement* inputs, int nInputs,
                       const Steinberg::Vst::SpeakerArrangement* outputs, int nOutputs);

  // kEmpty, kMono or kStereo for 0, 1 or 2 channels; the lowest speakers for more.
  static Steinberg::Vst::SpeakerArrangement ArrangementForChannels(int nChannels);

private:
  std::vector<Bus>& Buses(Steinberg::Vst::BusDirection direction);
  const std::vector<Bus>& Buses(Steinberg::Vst::BusDirection direction) const;
  bool IsListedLayout(const std::vector<int>& inputChannels, const std::vector<int>& outputChannels) const;

  std::vector<IOConfig> mLayouts;
  std::vector<Bus> mInputBuses;
  std::vector<Bus> mOutputBuses;
};
