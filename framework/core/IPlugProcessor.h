#pragma once

#include "Config.h"
#include "IOConfig.h"

#include <vector>

// The audio side of a plug-in: sample rate, block size, latency, channel
// layouts, and the attachment of host buffers to ProcessBlock.
//
// The processor always offers ProcessBlock as many input pointers as the
// widest input layout has channels and as many output pointers as the widest
// output layout. Host wrappers place host channels by index (main bus from 0,
// sidechain from MaxNBusChannels(ERoute::kInput, 0)). Nothing under ProcessBuffers or
// PassThroughBuffers allocates, locks or logs.
class IPlugProcessor
{
public:
  static constexpr int kDefaultBlockSize = 1024;
  static constexpr double kDefaultSampleRate = 48000.0;
  // The set-ups a host wrapper accepts: finite rates in [kMinSampleRate, kMaxSampleRate] Hz and
  // maximum block sizes in [1, kMaxBlockSize] frames.
  static constexpr double kMinSampleRate = 8000.0;
  static constexpr double kMaxSampleRate = 768000.0;
  static constexpr int kMaxBlockSize = 65536;
  static bool AcceptsSetup(double sampleRate, int maxBlockSize);

  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor() = default;
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames) = 0;
  // The sample rate or block size was set, or processing stops.
  virtual void OnReset() {}
  virtual void OnActivate(bool) {}

  double GetSampleRate() const { return mSampleRate; }
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  // Sizes all scratch memory for blockSize frames (at least one); the only
  // call after construction that allocates. When allocation fails it throws
  // and changes nothing.
  void SetBlockSize(int blockSize);
  int GetLatency() const { return mLatency; }

  int NIOConfigs() const { return static_cast<int>(mIOConfigs.size()); }
  const IOConfig& GetIOConfig(int idx) const { return mIOConfigs[idx]; }
  int MaxNChannels(ERoute direction) const { return direction == ERoute::kInput ? mMaxNInputs : mMaxNOutputs; }
  int MaxNBuses(ERoute direction) const { return direction == ERoute::kInput ? mMaxNInputBuses : mMaxNOutputBuses; }
  // The largest channel count that bus busIdx has in any layout.
  int MaxNBusChannels(ERoute direction, int busIdx) const;

  // "Input" / "Output" for a single bus; "Main" for bus 0 and "Aux" for the others otherwise.
  const char* GetBusName(ERoute direction, int busIdx, int nBuses) const;

  // Runs ProcessBlock on host channels placed by index. A missing (index >= n)
  // or null input reads zeros; a missing or null output is discarded; an
  // output may be the same memory as an input. Blocks longer than the block
  // size run as consecutive slices; 0 frames still call ProcessBlock.
  void ProcessBuffers(const double* const* inputs, int nInputs, double* const* outputs, int nOutputs, int nFrames);
  // As above; samples are converted into the processor's double buffers and back.
  void ProcessBuffers(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int nFrames);

  // Host bypass: output c carries main input c delayed by the latency (zeros
  // where there is no such main channel); ProcessBlock is not called. The
  // delay is fed on every block, processed or bypassed, so an engaged bypass
  // starts with the input of the latency's worth of frames before it.
  void PassThroughBuffers(const double* const* inputs, int nInputs, double* const* outputs, int nOutputs, int nFrames);
  void PassThroughBuffers(const float* const* inputs, int nInputs, float* const* outputs, int nOutputs, int nFrames);

  // Parses a blank-separated list of layouts "in-out", each side a '.'-separated
  // list of bus channel counts (main.sidechain); a side may be empty, a bus of
  // 0 channels gets no entry, and malformed layouts are skipped. Fills configs
  // in string order and the largest input and output channel sums and bus
  // counts of any layout. Returns the number of layouts.
  static int ParseChannelIOStr(const char* channelIOStr, std::vector<IOConfig>& configs, int& totalNInChans,
                               int& totalNOutChans, int& totalNInBuses, int& totalNOutBuses);

private:
  template <class Sample>
  void ProcessConverted(const Sample* const* inputs, int nInputs, Sample* const* outputs, int nOutputs,
                        int nFrames);
  void ProcessSlice(const double* const* inputs, int nInputs, double* const* outputs, int nOutputs, int offset,
                    int nFrames);
  // The most frames one ProcessBlock call gets: the block size, at least one.
  int SliceLength() const { return mBlockSize > 1 ? mBlockSize : 1; }
  template <class Sample>
  void PassThrough(const Sample* const* inputs, int nInputs, Sample* const* outputs, int nOutputs, int nFrames);
  // Writes the main inputs of a processed block into the bypass delay, as PassThrough would.
  template <class Sample>
  void FeedBypassDelay(const Sample* const* inputs, int nInputs, int nFrames);
  // The source of bypass delay ring c: main input c, or nullptr (silence).
  template <class Sample>
  const Sample* BypassSource(const Sample* const* inputs, int nInputs, int c) const;

  double mSampleRate = kDefaultSampleRate;
  int mBlockSize = 0;
  int mLatency;
  std::vector<IOConfig> mIOConfigs;
  int mMaxNInputs = 0;
  int mMaxNOutputs = 0;
  int mMaxNInputBuses = 0;
  int mMaxNOutputBuses = 0;
  int mNMainInputs = 0;

  std::vector<double*> mInputPtrs;
  std::vector<double*> mOutputPtrs;
  std::vector<double> mZeroInput;
  std::vector<double> mDiscardOutput;
  std::vector<std::vector<double>> mInputBuffers;   // float path
  std::vector<std::vector<double>> mOutputBuffers;  // float path
  std::vector<std::vector<double>> mBypassDelay;    // one latency-long ring per output
  int mBypassDelayPos = 0;
};
