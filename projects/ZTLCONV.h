#pragma once

#include <cstddef>
#include <vector>

#include "AlignedAllocator.h"
#include "ConvKernels.h"
#include "FftTables.h"

// Uniformly partitioned overlap-add convolution of one channel with the
// built-in impulse response, resampled to the running sample rate. Samples go
// in and out one at a time; every completed block of blockSize samples is
// convolved with all response partitions in the frequency domain, so the
// output is the convolved input delayed by exactly blockSize samples.
// All signal arithmetic is single precision, each operation rounded on its own;
// the block step runs on the widest instruction set the processor offers, with
// the same bits from every one.
class ZTLCONV
{
public:
  struct Complex
  {
    float re = 0.0f;
    float im = 0.0f;
  };

  // A run of spectra of equal size in the panels of the block step (real and
  // imaginary parts apart, see ConvKernels.h), aligned to cache lines.
  class Spectra
  {
  public:
    // count spectra of `bins` zero elements; earlier contents go.
    void assign(int count, int bins);

    std::size_t size() const { return static_cast<std::size_t>(mCount); }
    bool empty() const { return mCount == 0; }

    const float* data() const { return mValues.data(); }

    // Where a kernel stores spectrum `spectrum`.
    SpectrumPanels panels(int spectrum);

    // A copy of one spectrum as Complex elements.
    std::vector<Complex> operator[](std::size_t spectrum) const;

  private:
    // Where the real part of `bin` of `spectrum` lives; its imaginary part follows one panel width later.
    std::size_t indexOf(std::size_t spectrum, std::size_t bin) const;

    std::vector<float, AlignedAllocator<float, 64>> mValues;
    int mCount = 0;
    std::size_t mBins = 0;
    std::size_t mPanelBins = 0;
  };

  int blockSize = 256;
  int fftSize = 512;
  int numPartitions = 0;
  Spectra irSpectra;
  Spectra inputSpectra;
  std::vector<float> inputBuffer;
  std::vector<float> outputBuffer;
  std::vector<float> overlapBuffer;
  int inputPos = 0;
  int head = 0;

  // Resamples and transforms the response for this rate and discards all
  // history. The kernel is the widest one available unless one is named (for
  // tests and measurements); a named one this processor lacks, or one wider
  // than the transform, gives way to the next narrower.
  void prepare(float sampleRate, int newBlockSize, InstructionSet requested = InstructionSet::automatic);

  // The kernel that the last prepare chose.
  InstructionSet kernel() const { return mKernels->set; }

  // Returns the output for the input of blockSize calls earlier. The value is
  // read before a completed block is processed, so that block is heard from the
  // next call on.
  float processSample(float x)
  {
    inputBuffer[inputPos] = x;
    const float y = outputBuffer[inputPos];
    ++inputPos;
    if (inputPos >= blockSize)
    {
      performPartitionedConvo();
      inputPos = 0;
    }
    return y;
  }

  void performPartitionedConvo();

  // In-place radix-2 transform; the size must be a power of two. Forward uses
  // the positive exponent, inverse the negative one and the division by n.
  static void fft(std::vector<Complex>& a, bool inverse);

  // The response resampled to sampleRate, the taps that prepare partitions.
  static std::vector<float> resampledResponse(float sampleRate);

  // Linear gain at hz of the response as prepare resamples it for sampleRate
  // (no gain correction, so it grows with the rate).
  static double responseGain(float sampleRate, double hz);

  // The number of partitions of blockSize taps that the response resampled to
  // sampleRate fills.
  static int partitionsFor(float sampleRate, int blockSize);

  // Fills `spectra` with the forward transform of every partition of the
  // response resampled to sampleRate, as prepare does for irSpectra; work
  // holds 4 * tables.size floats.
  static void transformResponse(float sampleRate, int blockSize, const ConvKernels& kernels,
                                const FftTableView& tables, Spectra& spectra, float* work);

private:
  FftTables mTables;
  const ConvKernels* mKernels = nullptr;
  bool mLastPanelFirst = false;
  // Two spectra of working space in natural order, each its real parts then
  // its imaginary parts: the first receives the sum of the partition products,
  // and the stages of both transforms alternate between the two. Sized by
  // prepare so the block step never allocates.
  std::vector<float, AlignedAllocator<float, 64>> mWork;
};
