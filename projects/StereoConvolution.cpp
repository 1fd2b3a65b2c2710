/*
 * Runs two channels of partitioned convolution in lockstep. process fills each channel's input
 * block and hands back output computed one block earlier. When a block fills,
 * performPartitionedConvo transforms both inputs into their rings, sweeps the shared response
 * spectra once for both, and inverse-transforms each sum with overlap into that channel's output.
 * prepare must run first and sizes every buffer.
 */
#include "StereoConvolution.h"

#include <algorithm>

void StereoConvolution::prepare(float sampleRate, int blockSize, InstructionSet requested)
{
  mBlockSize = blockSize;
  mFftSize = 2 * blockSize;
  mPartitions = ZTLCONV::partitionsFor(sampleRate, blockSize);
  mTables.build(mFftSize);
  mKernels = &convKernelsFor(requested, mFftSize);

  mResponse.assign(mPartitions, mFftSize);
  for (Channel& channel : mChannels)
  {
    channel.ring.assign(mPartitions, mFftSize);
    channel.input.assign(blockSize, 0.0f);
    channel.output.assign(blockSize, 0.0f);
    channel.overlap.assign(blockSize, 0.0f);
  }
  // The left sum takes 2n floats, the right sum 2n, and scratch the last 2n; for example,
  // blockSize 256 gives n = 512 and 3072 floats.
  mWork.assign(6 * static_cast<std::size_t>(mFftSize), 0.0f);
  mPos = 0;
  mHead = 0;
  mLastPanelFirst = false;
  ZTLCONV::transformResponse(sampleRate, blockSize, *mKernels, mTables.view(), mResponse, mWork.data());
}

void StereoConvolution::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                int count)
{
  const float* in[kChannels] = {inLeft, inRight};
  float* out[kChannels] = {outLeft, outRight};
  for (int done = 0; done < count;)
  {
    // A run stops at the block's end so the block step fires exactly there: with mPos 200,
    // blockSize 256 and count 100, runs of 56 and then 44.
    const int run = std::min(count - done, mBlockSize - mPos);
    for (int c = 0; c < kChannels; ++c)
    {
      Channel& channel = mChannels[c];
      // The input is read before the output is written, so an output pointer that aliases its
      // input still sees the input.
      std::copy_n(in[c] + done, run, channel.input.begin() + mPos);
      std::copy_n(channel.output.begin() + mPos, run, out[c] + done);
    }
    done += run;
    mPos += run;
    if (mPos == mBlockSize)
    {
      performPartitionedConvo();
      mPos = 0;
    }
  }
}

void StereoConvolution::performPartitionedConvo()
{
  const FftTableView tables = mTables.view();
  const std::size_t n = static_cast<std::size_t>(mFftSize);
  float* acc[kChannels] = {mWork.data(), mWork.data() + 2 * n};
  float* scratch = mWork.data() + 4 * n;
  // Each new block's spectrum replaces the oldest one in its ring.
  for (Channel& channel : mChannels)
    mKernels->forwardReal(channel.input.data(), tables, channel.ring.panels(mHead), mWork.data());
  mKernels->multiplyAccumulatePair(mResponse.data(), mChannels[0].ring.data(), mChannels[1].ring.data(), mHead,
                                   mPartitions, mFftSize, mLastPanelFirst, acc[0], acc[0] + n, acc[1], acc[1] + n);
  mLastPanelFirst = !mLastPanelFirst;
  for (int c = 0; c < kChannels; ++c)
    mKernels->inverseToOutput(acc[c], acc[c] + n, tables, mChannels[c].output.data(), mChannels[c].overlap.data(),
                              scratch);
  // The slot just written becomes the oldest after the ring wraps, so the next block overwrites
  // the next slot.
  mHead = mHead + 1 == mPartitions ? 0 : mHead + 1;
}
