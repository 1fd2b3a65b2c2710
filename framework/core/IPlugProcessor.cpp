/*
 * Attaches host channel buffers to ProcessBlock and implements host bypass through a latency-long
 * delay. The constructor parses the layout string to size the pointer tables and bypass rings,
 * then SetBlockSize sizes the scratch. Double buffers reach ProcessBlock by pointer, in slices of
 * at most the block size. Float buffers are copied into double scratch for each slice and
 * converted back afterwards. Processed blocks feed the same rings that PassThrough reads and
 * writes, so mBypassDelayPos stays in step whichever path a block takes.
 */
#include "IPlugProcessor.h"

#include <algorithm>

// A negative latency counts as zero. The rings then have no samples, and both bypass paths skip
// every ring access.
IPlugProcessor::IPlugProcessor(const Config& config)
  : mLatency(std::max(config.latency, 0))
{
  ParseChannelIOStr(config.channelIOStr, mIOConfigs, mMaxNInputs, mMaxNOutputs, mMaxNInputBuses,
                    mMaxNOutputBuses);
  // Only input indexes below this count feed the bypass, so sidechain channels are never passed
  // through.
  mNMainInputs = MaxNBusChannels(ERoute::kInput, 0);
  mInputPtrs.assign(static_cast<size_t>(mMaxNInputs), nullptr);
  mOutputPtrs.assign(static_cast<size_t>(mMaxNOutputs), nullptr);
  mBypassDelay.assign(static_cast<size_t>(mMaxNOutputs), std::vector<double>(static_cast<size_t>(mLatency), 0.0));
  // Sized here so that processing before any SetupProcessing call already has scratch memory.
  SetBlockSize(kDefaultBlockSize);
}

bool IPlugProcessor::AcceptsSetup(double sampleRate, int maxBlockSize)
{
  // Written so that NaN fails both comparisons.
  const bool rateInRange = sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate;
  return rateInRange && maxBlockSize >= 1 && maxBlockSize <= kMaxBlockSize;
}

void IPlugProcessor::SetBlockSize(int blockSize)
{
  // Everything is allocated before anything is replaced, so a failed allocation changes nothing.
  const size_t frames = static_cast<size_t>(std::max(blockSize, 1));
  std::vector<double> zeroInput(frames, 0.0);
  std::vector<double> discardOutput(frames, 0.0);
  std::vector<std::vector<double>> inputBuffers(static_cast<size_t>(mMaxNInputs), std::vector<double>(frames, 0.0));
  std::vector<std::vector<double>> outputBuffers(static_cast<size_t>(mMaxNOutputs), std::vector<double>(frames, 0.0));
  // mBlockSize keeps the requested value even when it is zero or negative; the buffers and
  // SliceLength both floor it to one frame, so they agree.
  mBlockSize = blockSize;
  mZeroInput.swap(zeroInput);
  mDiscardOutput.swap(discardOutput);
  mInputBuffers.swap(inputBuffers);
  mOutputBuffers.swap(outputBuffers);
}

// Returns 0 when no layout was parsed.
int IPlugProcessor::MaxNBusChannels(ERoute direction, int busIdx) const
{
  int maxChannels = 0;
  for (const IOConfig& config : mIOConfigs)
    maxChannels = std::max(maxChannels, config.NChansOnBus(direction, busIdx));
  return maxChannels;
}

const char* IPlugProcessor::GetBusName(ERoute direction, int busIdx, int nBuses) const
{
  if (nBuses == 1)
    return direction == ERoute::kInput ? "Input" : "Output";
  return busIdx == 0 ? "Main" : "Aux";
}

void IPlugProcessor::ProcessBuffers(const double* const* inputs, int nInputs, double* const* outputs,
                                    int nOutputs, int nFrames)
{
  // Before ProcessBlock, which may write into the inputs' memory.
  FeedBypassDelay(inputs, nInputs, nFrames);
  // A zero or negative count makes exactly one ProcessBlock call, with the count passed through
  // unchanged.
  if (nFrames <= 0)
  {
    ProcessSlice(inputs, nInputs, outputs, nOutputs, 0, nFrames);
    return;
  }
  // With a block size of 512 and 1300 frames, the slices start at 0, 512 and 1024 and have 512,
  // 512 and 276 frames.
  const int sliceLength = SliceLength();
  for (int offset = 0; offset < nFrames; offset += sliceLength)
    ProcessSlice(inputs, nInputs, outputs, nOutputs, offset, std::min(sliceLength, nFrames - offset));
}

void IPlugProcessor::ProcessSlice(const double* const* inputs, int nInputs, double* const* outputs, int nOutputs,
                                  int offset, int nFrames)
{
  // Cleared for every slice: ProcessBlock gets writable input pointers and may have written to the scratch.
  std::fill_n(mZeroInput.begin(), std::max(nFrames, 0), 0.0);
  for (int c = 0; c < mMaxNInputs; ++c)
  {
    // All missing inputs share the one zero buffer. Present inputs point straight into host
    // memory, which is why an output may alias its input.
    const double* host = inputs != nullptr && c < nInputs ? inputs[c] : nullptr;
    // ProcessBlock takes non-const input pointers; plug-ins only read them.
    mInputPtrs[c] = host != nullptr ? const_cast<double*>(host) + offset : mZeroInput.data();
  }
  for (int c = 0; c < mMaxNOutputs; ++c)
  {
    double* host = outputs != nullptr && c < nOutputs ? outputs[c] : nullptr;
    // All missing outputs share one scratch buffer, whose contents are dropped.
    mOutputPtrs[c] = host != nullptr ? host + offset : mDiscardOutput.data();
  }
  ProcessBlock(mInputPtrs.data(), mOutputPtrs.data(), nFrames);
}

template <class Sample>
void IPlugProcessor::ProcessConverted(const Sample* const* inputs, int nInputs, Sample* const* outputs,
                                      int nOutputs, int nFrames)
{
  const int sliceLength = SliceLength();
  int offset = 0;
  // do-while so that a zero or negative count still calls ProcessBlock once; nCopy is then 0 and
  // no samples move.
  do
  {
    const int n = std::min(sliceLength, nFrames - offset);
    const int nCopy = std::max(n, 0);
    std::fill_n(mZeroInput.begin(), nCopy, 0.0);
    for (int c = 0; c < mMaxNInputs; ++c)
    {
      const Sample* host = inputs != nullptr && c < nInputs ? inputs[c] : nullptr;
      if (host == nullptr)
      {
        mInputPtrs[c] = mZeroInput.data();
        continue;
      }
      // Converts each float sample to double while copying. Every input is copied before
      // ProcessBlock and every output is written after it, so in-place host buffers work here too.
      std::copy(host + offset, host + offset + nCopy, mInputBuffers[c].begin());
      mInputPtrs[c] = mInputBuffers[c].data();
    }
    for (int c = 0; c < mMaxNOutputs; ++c)
      mOutputPtrs[c] = mOutputBuffers[c].data();

    ProcessBlock(mInputPtrs.data(), mOutputPtrs.data(), n);

    for (int c = 0; c < mMaxNOutputs; ++c)
    {
      Sample* host = outputs != nullptr && c < nOutputs ? outputs[c] : nullptr;
      if (host == nullptr)
        continue;
      const std::vector<double>& buffer = mOutputBuffers[c];
      for (int i = 0; i < nCopy; ++i)
        host[offset + i] = static_cast<Sample>(buffer[i]);
    }
    offset += sliceLength;
  } while (offset < nFrames);
}

// Feeds the bypass delay before the slices run, as the double overload does.
void IPlugProcessor::ProcessBuffers(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs,
                                    int nFrames)
{
  FeedBypassDelay(inputs, nInputs, nFrames);
  ProcessConverted(inputs, nInputs, outputs, nOutputs, nFrames);
}

template <class Sample>
const Sample* IPlugProcessor::BypassSource(const Sample* const* inputs, int nInputs, int c) const
{
  // The c < mNMainInputs test limits the bypass to main-bus channels.
  return inputs != nullptr && c < nInputs && c < mNMainInputs ? inputs[c] : nullptr;
}

template <class Sample>
void IPlugProcessor::FeedBypassDelay(const Sample* const* inputs, int nInputs, int nFrames)
{
  if (mLatency == 0 || nFrames <= 0)
    return;
  // Only the last latency's worth of frames stays in the ring.
  const int first = nFrames > mLatency ? nFrames - mLatency : 0;
  // Added as long long so that the position plus the frame count cannot overflow int.
  const int firstPos = static_cast<int>((static_cast<long long>(mBypassDelayPos) + first) % mLatency);
  for (int c = 0; c < mMaxNOutputs; ++c)
  {
    const Sample* source = BypassSource(inputs, nInputs, c);
    std::vector<double>& ring = mBypassDelay[c];
    int pos = firstPos;
    for (int i = first; i < nFrames; ++i)
    {
      ring[pos] = source != nullptr ? static_cast<double>(source[i]) : 0.0;
      pos = pos + 1 == mLatency ? 0 : pos + 1;
    }
  }
  mBypassDelayPos = static_cast<int>((static_cast<long long>(mBypassDelayPos) + nFrames) % mLatency);
}

template <class Sample>
void IPlugProcessor::PassThrough(const Sample* const* inputs, int nInputs, Sample* const* outputs, int nOutputs,
                                 int nFrames)
{
  if (nFrames <= 0)
    return;
  for (int c = 0; c < mMaxNOutputs; ++c)
  {
    const Sample* source = BypassSource(inputs, nInputs, c);
    Sample* target = outputs != nullptr && c < nOutputs ? outputs[c] : nullptr;
    std::vector<double>& ring = mBypassDelay[c];
    // Every channel starts from the shared position; mBypassDelayPos advances once, after all
    // channels.
    int pos = mBypassDelayPos;
    for (int i = 0; i < nFrames; ++i)
    {
      // Read the input before writing the output so in-place buffers are safe.
      const double x = source != nullptr ? static_cast<double>(source[i]) : 0.0;
      double y = x;
      if (mLatency > 0)
      {
        // Reads the sample stored a full latency ago, then overwrites that slot with the current
        // input. With zero latency the input is copied through unchanged.
        y = ring[pos];
        ring[pos] = x;
        pos = pos + 1 == mLatency ? 0 : pos + 1;
      }
      if (target != nullptr)
        target[i] = static_cast<Sample>(y);
    }
  }
  if (mLatency > 0)
    mBypassDelayPos = static_cast<int>((static_cast<long long>(mBypassDelayPos) + nFrames) % mLatency);
}

void IPlugProcessor::PassThroughBuffers(const double* const* inputs, int nInputs, double* const* outputs,
                                        int nOutputs, int nFrames)
{
  PassThrough(inputs, nInputs, outputs, nOutputs, nFrames);
}

void IPlugProcessor::PassThroughBuffers(const float* const* inputs, int nInputs, float* const* outputs,
                                        int nOutputs, int nFrames)
{
  PassThrough(inputs, nInputs, outputs, nOutputs, nFrames);
}
