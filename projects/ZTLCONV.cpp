/*
 * Builds and runs one channel of uniformly partitioned convolution. prepare resamples the built-in
 * response by linear interpolation, splits it into partitions of blockSize taps, stores their
 * spectra and sizes the input ring and buffers. Each completed input block is transformed into the
 * ring slot at head, multiplied with every response spectrum, and inverse-transformed with overlap
 * into the output; head then advances. Spectra lays spectra out in panels for the kernels, and the
 * static helpers expose resampling, partition count, response gain and a scalar transform for
 * tests.
 */
#include "ZTLCONV.h"

#include <cmath>

#include "GOLDEN_IR.h"

namespace
{
// The rate of the GOLDEN_IR table: step r = 44100 / rate, so 88200 Hz gives r = 0.5 and twice the
// taps.
constexpr float kGoldenIRSampleRate = 44100.0f;
constexpr int kLastGoldenIRIndex = kGoldenIRLength - 1;

// Tap k of the response resampled with step r (table samples per output sample),
// linearly interpolated; the last table entry has no right neighbour.
float resampledTap(int k, float r)
{
  const float pos = static_cast<float>(k) * r;
  const int idx = static_cast<int>(pos);
  // Callers keep k * r below kGoldenIRLength, so this branch is reached only for the last entry.
  if (idx >= kLastGoldenIRIndex)
    return GOLDEN_IR[idx];
  const float f = pos - static_cast<float>(idx);
  return (GOLDEN_IR[idx + 1] - GOLDEN_IR[idx]) * f + GOLDEN_IR[idx];
}

// Number of taps of the response resampled with step r: the same 92.9 ms at every rate.
int resampledLength(float r)
{
  // Truncates: the length shrinks by 1 / r, so any fractional tap is dropped.
  return static_cast<int>(static_cast<float>(kGoldenIRLength) / r);
}
} // namespace

void ZTLCONV::Spectra::assign(int count, int bins)
{
  mCount = count;
  mBins = static_cast<std::size_t>(bins);
  mPanelBins = static_cast<std::size_t>(convPanelBins(bins));
  // Each spectrum holds bins real and bins imaginary floats, all zero until a kernel writes them.
  mValues.assign(2 * static_cast<std::size_t>(count) * mBins, 0.0f);
}

std::size_t ZTLCONV::Spectra::indexOf(std::size_t spectrum, std::size_t bin) const
{
  const std::size_t panel = bin / mPanelBins;
  // Panels interleave spectra: panel p holds spectrum 0's real and imaginary runs, then spectrum
  // 1's, and so on. With panel width 8 and 3 spectra, bin 10 of spectrum 1 is in panel 1, at
  // (1*3+1)*16 + 2 = 66; its imaginary part is at 74.
  return (panel * static_cast<std::size_t>(mCount) + spectrum) * 2 * mPanelBins + bin % mPanelBins;
}

SpectrumPanels ZTLCONV::Spectra::panels(int spectrum)
{
  const std::size_t chunk = 2 * mPanelBins;
  // The stride is count * 2 * panel width, the distance between one spectrum's consecutive panels.
  return SpectrumPanels{mValues.data() + static_cast<std::size_t>(spectrum) * chunk, static_cast<int>(mPanelBins),
                        static_cast<long>(static_cast<std::size_t>(mCount) * chunk)};
}

std::vector<ZTLCONV::Complex> ZTLCONV::Spectra::operator[](std::size_t spectrum) const
{
  std::vector<Complex> bins(mBins);
  for (std::size_t bin = 0; bin < mBins; ++bin)
  {
    const std::size_t at = indexOf(spectrum, bin);
    bins[bin] = Complex{mValues[at], mValues[at + mPanelBins]};
  }
  return bins;
}

void ZTLCONV::prepare(float sampleRate, int newBlockSize, InstructionSet requested)
{
  blockSize = newBlockSize;
  fftSize = 2 * newBlockSize;
  numPartitions = partitionsFor(sampleRate, blockSize);
  mTables.build(fftSize);
  mKernels = &convKernelsFor(requested, fftSize);

  irSpectra.assign(numPartitions, fftSize);
  inputSpectra.assign(numPartitions, fftSize);
  inputBuffer.assign(blockSize, 0.0f);
  outputBuffer.assign(blockSize, 0.0f);
  overlapBuffer.assign(blockSize, 0.0f);
  // Two spectra of fftSize real and fftSize imaginary floats each: one holds the sum, the other is
  // scratch.
  mWork.assign(4 * static_cast<std::size_t>(fftSize), 0.0f);
  inputPos = 0;
  head = 0;
  mLastPanelFirst = false;
  transformResponse(sampleRate, blockSize, *mKernels, mTables.view(), irSpectra, mWork.data());
}

int ZTLCONV::partitionsFor(float sampleRate, int blockSize)
{
  const int length = resampledLength(kGoldenIRSampleRate / sampleRate);
  // Ceiling division, so a partial last partition counts: a length of 1000 with blockSize 256
  // gives 4.
  return (blockSize + length - 1) / blockSize;
}

void ZTLCONV::transformResponse(float sampleRate, int blockSize, const ConvKernels& kernels,
                                const FftTableView& tables, Spectra& spectra, float* work)
{
  const std::vector<float> taps = resampledResponse(sampleRate);
  const int length = static_cast<int>(taps.size());
  std::vector<float> partition(blockSize);
  for (int i = 0; i < static_cast<int>(spectra.size()); ++i)
  {
    for (int j = 0; j < blockSize; ++j)
    {
      const int k = i * blockSize + j;
      // Taps past the response's end are zero, which pads the last partition.
      partition[j] = k < length ? taps[k] : 0.0f;
    }
    kernels.forwardReal(partition.data(), tables, spectra.panels(i), work);
  }
}

void ZTLCONV::performPartitionedConvo()
{
  const FftTableView tables = mTables.view();
  float* re = mWork.data();
  float* im = re + fftSize;
  float* scratch = re + 2 * fftSize;
  // The new block's spectrum replaces the oldest one in the ring.
  mKernels->forwardReal(inputBuffer.data(), tables, inputSpectra.panels(head), mWork.data());
  // All partition products are summed into re and im, pairing the ring's spectra with the response
  // partitions relative to head.
  mKernels->multiplyAccumulate(irSpectra.data(), inputSpectra.data(), head, numPartitions, fftSize, mLastPanelFirst,
                               re, im);
  mLastPanelFirst = !mLastPanelFirst;
  mKernels->inverseToOutput(re, im, tables, outputBuffer.data(), overlapBuffer.data(), scratch);
  // Wraps at numPartitions so head always names a valid ring slot.
  head = head + 1 == numPartitions ? 0 : head + 1;
}

void ZTLCONV::fft(std::vector<Complex>& a, bool inverse)
{
  const int n = static_cast<int>(a.size());
  // Sizes 0 and 1 return unchanged.
  if (n < 2)
    return;
  // Builds its own tables and buffers on each call, so this reference path allocates.
  FftTables tables;
  tables.build(n);
  std::vector<float> re(n);
  std::vector<float> im(n);
  std::vector<float> scratch(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
  {
    re[i] = a[i].re;
    im[i] = a[i].im;
  }
  fftScalar(re.data(), im.data(), tables.view(), inverse, scratch.data());
  for (int i = 0; i < n; ++i)
    a[i] = Complex{re[i], im[i]};
}

std::vector<float> ZTLCONV::resampledResponse(float sampleRate)
{
  const float r = kGoldenIRSampleRate / sampleRate;
  std::vector<float> taps(resampledLength(r));
  for (std::size_t k = 0; k < taps.size(); ++k)
    taps[k] = resampledTap(static_cast<int>(k), r);
  return taps;
}

double ZTLCONV::responseGain(float sampleRate, double hz)
{
  const std::vector<float> taps = resampledResponse(sampleRate);
  // The phase step per tap in radians: 1000 Hz at 48000 Hz gives about 0.1309.
  const double step = 2.0 * 3.141592653589793 * hz / static_cast<double>(sampleRate);
  double re = 0.0;
  double im = 0.0;
  for (std::size_t k = 0; k < taps.size(); ++k)
  {
    const double tap = taps[k];
    re += tap * std::cos(step * static_cast<double>(k));
    // Subtracting forms the sum of tap * e^(-j*step*k), the response's transform at hz.
    im -= tap * std::sin(step * static_cast<double>(k));
  }
  return std::sqrt(re * re + im * im);
}
