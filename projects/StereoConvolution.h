#pragma once

#include <cstddef>
#include <vector>

#include "AlignedAllocator.h"
#include "ConvKernels.h"
#include "FftTables.h"
#include "ZTLCONV.h"

// Two channels of ZTLCONV's convolution that always run together: the same
// rate, the same block size and a sample of each per frame, so their blocks
// complete on the same frame. They share one store of response spectra, and
// each block step sweeps it once for both channels. Every output sample has
// the bits that a ZTLCONV per channel gives. Before the first prepare only
// prepare and destruction are valid.
class StereoConvolution
{
public:
  static constexpr int kChannels = 2;

  // Resamples and transforms the response for this rate and discards all
  // history of both channels (see ZTLCONV::prepare).
  void prepare(float sampleRate, int blockSize, InstructionSet requested = InstructionSet::automatic);

  InstructionSet kernel() const { return mKernels->set; }
  int numPartitions() const { return mPartitions; }

  // Position in the block being collected: frames since the last completed one.
  int position() const { return mPos; }

  // count frames of both channels in, count out: out[t] is what
  // ZTLCONV::processSample returns for in[t] (the output for the input of
  // blockSize frames earlier). A channel's output may be the same memory as
  // its input.
  void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count);

private:
  struct Channel
  {
    ZTLCONV::Spectra ring;
    std::vector<float> input;
    std::vector<float> output;
    std::vector<float> overlap;
  };

  void performPartitionedConvo();

  int mBlockSize = 0;
  int mFftSize = 0;
  int mPartitions = 0;
  ZTLCONV::Spectra mResponse;
  Channel mChannels[kChannels];
  int mPos = 0;
  int mHead = 0;
  bool mLastPanelFirst = false;
  FftTables mTables;
  const ConvKernels* mKernels = nullptr;
  // Each channel's sum of the partition products (its real parts, then its
  // imaginary parts), then scratch for the inverse transforms; the forward
  // transforms use the sums' space before the sums are formed. Sized by
  // prepare, so the block step never allocates.
  std::vector<float, AlignedAllocator<float, 64>> mWork;
};
