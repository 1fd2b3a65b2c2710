#pragma once

#include <vector>

// Uniformly partitioned overlap-add convolution of one channel with the
// built-in impulse response, resampled to the running sample rate. Samples go
// in and out one at a time; every completed block of blockSize samples is
// convolved with all response partitions in the frequency domain, so the
// output is the convolved input delayed by exactly blockSize samples.
// All signal arithmetic is single precision, each operation rounded on its own.
class ZTLCONV
{
public:
  struct Complex
  {
    float re = 0.0f;
    float im = 0.0f;
  };

  int blockSize = 256;
  int fftSize = 512;
  int numPartitions = 0;
  std::vector<std::vector<Complex>> irSpectra;
  std::vector<std::vector<Complex>> inputSpectra;
  std::vector<float> inputBuffer;
  std::vector<float> outputBuffer;
  std::vector<float> overlapBuffer;
  int inputPos = 0;
  int head = 0;
  // Sum of the partition products; sized by prepare so the block step never allocates.
  std::vector<Complex> accumulator;

  // Resamples and transforms the response for this rate and discards all history.
  void prepare(float sampleRate, int newBlockSize);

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
};
