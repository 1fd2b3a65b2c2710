#include "ZTLCONV.h"

#include <cmath>
#include <utility>

#include "GOLDEN_IR.h"

namespace
{
constexpr float kGoldenIRSampleRate = 44100.0f;
constexpr int kLastGoldenIRIndex = kGoldenIRLength - 1;

// Tap k of the response resampled with step r (table samples per output sample),
// linearly interpolated; the last table entry has no right neighbour.
float resampledTap(int k, float r)
{
  const float pos = static_cast<float>(k) * r;
  const int idx = static_cast<int>(pos);
  if (idx >= kLastGoldenIRIndex)
    return GOLDEN_IR[idx];
  const float f = pos - static_cast<float>(idx);
  return (GOLDEN_IR[idx + 1] - GOLDEN_IR[idx]) * f + GOLDEN_IR[idx];
}

// Number of taps of the response resampled with step r: the same 92.9 ms at every rate.
int resampledLength(float r)
{
  return static_cast<int>(static_cast<float>(kGoldenIRLength) / r);
}

void multiplyAccumulate(std::vector<ZTLCONV::Complex>& acc, const std::vector<ZTLCONV::Complex>& s,
                        const std::vector<ZTLCONV::Complex>& h)
{
  const std::size_t n = acc.size();
  for (std::size_t i = 0; i < n; ++i)
  {
    acc[i].re += s[i].re * h[i].re - s[i].im * h[i].im;
    acc[i].im += s[i].re * h[i].im + s[i].im * h[i].re;
  }
}

void bitReversePermute(std::vector<ZTLCONV::Complex>& a, int n)
{
  int j = 0;
  for (int i = 1; i < n; ++i)
  {
    int bit = n / 2;
    while (j & bit)
    {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
    if (i < j)
      std::swap(a[i], a[j]);
  }
}
} // namespace

void ZTLCONV::prepare(float sampleRate, int newBlockSize)
{
  const std::vector<float> taps = resampledResponse(sampleRate);
  const int length = static_cast<int>(taps.size());

  blockSize = newBlockSize;
  fftSize = 2 * newBlockSize;
  numPartitions = (blockSize + length - 1) / blockSize;

  irSpectra.assign(numPartitions, std::vector<Complex>(fftSize));
  inputSpectra.assign(numPartitions, std::vector<Complex>(fftSize));
  inputBuffer.assign(blockSize, 0.0f);
  outputBuffer.assign(blockSize, 0.0f);
  overlapBuffer.assign(blockSize, 0.0f);
  accumulator.assign(fftSize, Complex{});
  inputPos = 0;
  head = 0;

  for (int i = 0; i < numPartitions; ++i)
  {
    std::vector<Complex>& partition = irSpectra[i];
    for (int j = 0; j < blockSize; ++j)
    {
      const int k = i * blockSize + j;
      if (k < length)
        partition[j].re = taps[k];
    }
    fft(partition, false);
  }
}

void ZTLCONV::performPartitionedConvo()
{
  // The ring slot of the oldest block serves as the new block's spectrum.
  std::vector<Complex>& newest = inputSpectra[head];
  for (int j = 0; j < fftSize; ++j)
    newest[j] = Complex{j < blockSize ? inputBuffer[j] : 0.0f, 0.0f};
  fft(newest, false);

  for (Complex& bin : accumulator)
    bin = Complex{};
  for (int k = 0; k < numPartitions; ++k)
    multiplyAccumulate(accumulator, inputSpectra[(numPartitions + head - k) % numPartitions], irSpectra[k]);

  fft(accumulator, true);

  for (int m = 0; m < blockSize; ++m)
  {
    outputBuffer[m] = accumulator[m].re + overlapBuffer[m];
    overlapBuffer[m] = accumulator[m + blockSize].re;
  }

  head = (head + 1) % numPartitions;
}

void ZTLCONV::fft(std::vector<Complex>& a, bool inverse)
{
  const int n = static_cast<int>(a.size());
  if (n >= 2)
  {
    bitReversePermute(a, n);

    for (int len = 2; len <= n; len <<= 1)
    {
      const double angle = 6.283185307179586 / len;
      const float theta = static_cast<float>(inverse ? -angle : angle);
      const float c = std::cos(theta);
      const float s = std::sin(theta);
      const int half = len / 2;
      for (int g = 0; g < n; g += len)
      {
        Complex w{1.0f, 0.0f};
        for (int j = 0; j < half; ++j)
        {
          const Complex u = a[g + j];
          const Complex v = a[g + j + half];
          const Complex t{v.re * w.re - v.im * w.im, v.re * w.im + v.im * w.re};
          a[g + j] = Complex{u.re + t.re, u.im + t.im};
          a[g + j + half] = Complex{u.re - t.re, u.im - t.im};
          w = Complex{w.re * c - w.im * s, w.im * c + w.re * s};
        }
      }
    }
  }

  if (inverse)
  {
    const float scale = static_cast<float>(n);
    for (Complex& bin : a)
    {
      bin.re /= scale;
      bin.im /= scale;
    }
  }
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
  const double step = 2.0 * 3.141592653589793 * hz / static_cast<double>(sampleRate);
  double re = 0.0;
  double im = 0.0;
  for (std::size_t k = 0; k < taps.size(); ++k)
  {
    const double tap = taps[k];
    re += tap * std::cos(step * static_cast<double>(k));
    im -= tap * std::sin(step * static_cast<double>(k));
  }
  return std::sqrt(re * re + im * im);
}
