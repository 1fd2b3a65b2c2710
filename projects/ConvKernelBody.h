#pragma once

#include <cstddef>

#include "ConvKernels.h"

// The kernels written once over a vector of Lanes::width floats. Each
// instruction-set translation unit instantiates them with its own Lanes, a type
// of internal linkage, so every instantiation stays inside the unit compiled
// for it. Lanes provides the vector type V with +, - and * per lane, load,
// store, zero, and for the stages shorter than a vector (h < width):
// spreadLow<h> (lane i takes lane i with bit h cleared), spreadHigh<h> (lane i
// takes lane i with bit h set) and select<h> (lanes with bit h cleared from the
// first argument, the others from the second).
//
// A butterfly of the radix-2 transform, u and v h elements apart, factor w:
// t = (v.re w.re - v.im w.im, v.re w.im + v.im w.re), u <- u + t, v <- u - t.
// A stage shorter than a vector computes t for both lanes of a pair and keeps
// the sum in one lane and the difference in the other: the same operations on
// the same operands as one butterfly per pair.
template <class Lanes, int maxGroup>
struct ConvKernelBody
{
  using V = typename Lanes::V;
  static constexpr int width = Lanes::width;

  struct SmallStageFactors
  {
    V re[4];
    V im[4];
  };

  static SmallStageFactors smallStageFactors(const float* twRe, const float* twIm)
  {
    SmallStageFactors f{};
    int stage = 0;
    for (int h = 1; h < width; h *= 2, ++stage)
    {
      f.re[stage] = Lanes::load(twRe + twiddleOffset(h));
      f.im[stage] = Lanes::load(twIm + twiddleOffset(h));
    }
    return f;
  }

  template <int h>
  static void smallStage(V& re, V& im, V wRe, V wIm)
  {
    const V uRe = Lanes::template spreadLow<h>(re);
    const V uIm = Lanes::template spreadLow<h>(im);
    const V vRe = Lanes::template spreadHigh<h>(re);
    const V vIm = Lanes::template spreadHigh<h>(im);
    const V tRe = vRe * wRe - vIm * wIm;
    const V tIm = vRe * wIm + vIm * wRe;
    re = Lanes::template select<h>(uRe + tRe, uRe - tRe);
    im = Lanes::template select<h>(uIm + tIm, uIm - tIm);
  }

  // Every stage shorter than a vector, on one vector of elements.
  static void smallStages(V& re, V& im, const SmallStageFactors& f)
  {
    if constexpr (width > 1)
      smallStage<1>(re, im, f.re[0], f.im[0]);
    if constexpr (width > 2)
      smallStage<2>(re, im, f.re[1], f.im[1]);
    if constexpr (width > 4)
      smallStage<4>(re, im, f.re[2], f.im[2]);
    if constexpr (width > 8)
      smallStage<8>(re, im, f.re[3], f.im[3]);
  }

  static void largeStage(float* re, float* im, int n, int h, const float* wRe, const float* wIm)
  {
    for (int g = 0; g < n; g += 2 * h)
    {
      float* uRePtr = re + g;
      float* uImPtr = im + g;
      float* vRePtr = re + g + h;
      float* vImPtr = im + g + h;
      for (int j = 0; j < h; j += width)
      {
        const V uRe = Lanes::load(uRePtr + j);
        const V uIm = Lanes::load(uImPtr + j);
        const V vRe = Lanes::load(vRePtr + j);
        const V vIm = Lanes::load(vImPtr + j);
        const V cRe = Lanes::load(wRe + j);
        const V cIm = Lanes::load(wIm + j);
        const V tRe = vRe * cRe - vIm * cIm;
        const V tIm = vRe * cIm + vIm * cRe;
        Lanes::store(uRePtr + j, uRe + tRe);
        Lanes::store(uImPtr + j, uIm + tIm);
        Lanes::store(vRePtr + j, uRe - tRe);
        Lanes::store(vImPtr + j, uIm - tIm);
      }
    }
  }

  // The stages of half-length 1 up to lastHalf, on bit-reversed input.
  static void stages(float* re, float* im, int n, const float* twRe, const float* twIm, int lastHalf)
  {
    if constexpr (width > 1)
    {
      const SmallStageFactors f = smallStageFactors(twRe, twIm);
      for (int p = 0; p < n; p += width)
      {
        V vRe = Lanes::load(re + p);
        V vIm = Lanes::load(im + p);
        smallStages(vRe, vIm, f);
        Lanes::store(re + p, vRe);
        Lanes::store(im + p, vIm);
      }
    }
    for (int h = width; h <= lastHalf; h *= 2)
      largeStage(re, im, n, h, twRe + twiddleOffset(h), twIm + twiddleOffset(h));
  }

  static void bitReverse(float* re, float* im, const FftTableView& t)
  {
    for (int p = 0; p < t.swapPairCount; ++p)
    {
      const int i = t.swapPairs[2 * p];
      const int j = t.swapPairs[2 * p + 1];
      const float r = re[i];
      re[i] = re[j];
      re[j] = r;
      const float m = im[i];
      im[i] = im[j];
      im[j] = m;
    }
  }

  static void forwardReal(const float* samples, const FftTableView& t, float* re, float* im)
  {
    const int n = t.size;
    for (int i = 0; i < n; i += width)
    {
      Lanes::store(re + i, Lanes::zero());
      Lanes::store(im + i, Lanes::zero());
    }
    // The bit-reversal permutation of the zero-padded block, written directly.
    for (int j = 0; j < n / 2; ++j)
      re[t.bitReversed[j]] = samples[j];
    stages(re, im, n, t.forwardRe, t.forwardIm, n / 2);
  }

  // The last stage is merged with the output: it forms only the real parts,
  // scales them and overlap-adds them.
  static void inverseToOutput(float* re, float* im, const FftTableView& t, float* output, float* overlap)
  {
    const int n = t.size;
    const int h = n / 2;
    bitReverse(re, im, t);
    stages(re, im, n, t.inverseRe, t.inverseIm, h / 2);
    const float* wRe = t.inverseRe + twiddleOffset(h);
    const float* wIm = t.inverseIm + twiddleOffset(h);
    const V scale = Lanes::broadcast(t.inverseScale);
    for (int j = 0; j < h; j += width)
    {
      const V uRe = Lanes::load(re + j);
      const V vRe = Lanes::load(re + j + h);
      const V vIm = Lanes::load(im + j + h);
      const V tRe = vRe * Lanes::load(wRe + j) - vIm * Lanes::load(wIm + j);
      const V low = (uRe + tRe) * scale;
      const V high = (uRe - tRe) * scale;
      Lanes::store(output + j, low + Lanes::load(overlap + j));
      Lanes::store(overlap + j, high);
    }
  }

  static void transform(float* re, float* im, const FftTableView& t, bool inverse)
  {
    const int n = t.size;
    bitReverse(re, im, t);
    stages(re, im, n, inverse ? t.inverseRe : t.forwardRe, inverse ? t.inverseIm : t.forwardIm, n / 2);
    if (inverse)
    {
      const V scale = Lanes::broadcast(t.inverseScale);
      for (int i = 0; i < n; i += width)
      {
        Lanes::store(re + i, Lanes::load(re + i) * scale);
        Lanes::store(im + i, Lanes::load(im + i) * scale);
      }
    }
  }

  // One partition's products added to `group` vectors of sums. The loaded
  // operands are pinned in registers: left to itself the compiler folds every
  // load into both of its uses, which doubles the loads of this loop.
  template <int group>
  static void accumulate(V* sumRe, V* sumIm, const float* s, const float* h, int panelBins)
  {
#pragma GCC unroll 8
    for (int q = 0; q < group; ++q)
    {
      V sRe = Lanes::load(s + q * width);
      V sIm = Lanes::load(s + panelBins + q * width);
      V hRe = Lanes::load(h + q * width);
      V hIm = Lanes::load(h + panelBins + q * width);
      asm("" : "+v"(sRe), "+v"(sIm), "+v"(hRe), "+v"(hIm));
      sumRe[q] = sumRe[q] + (sRe * hRe - sIm * hIm);
      sumIm[q] = sumIm[q] + (sRe * hIm + sIm * hRe);
    }
  }

  // Bins are taken `group` vectors at a time, their sums held in registers
  // while the partitions pass in order; the ring is walked from the newest slot
  // down to 0 and then from the top down to just above the newest.
  template <int group>
  static void multiplyAccumulateGroups(const float* response, const float* ring, int newest, int partitions, int n,
                                       bool lastPanelFirst, float* accRe, float* accIm)
  {
    const int panelBins = convPanelBins(n);
    const int panels = n / panelBins;
    const std::ptrdiff_t chunk = 2 * panelBins;
    const std::ptrdiff_t panelStride = partitions * chunk;
    for (int step = 0; step < panels; ++step)
    {
      const int panel = lastPanelFirst ? panels - 1 - step : step;
      const float* responsePanel = response + panel * panelStride;
      const float* ringPanel = ring + panel * panelStride;
      for (int b = 0; b < panelBins; b += group * width)
      {
        V sumRe[group];
        V sumIm[group];
        for (int q = 0; q < group; ++q)
        {
          sumRe[q] = Lanes::zero();
          sumIm[q] = Lanes::zero();
        }
        const float* h = responsePanel + b;
        for (int slot = newest; slot >= 0; --slot, h += chunk)
          accumulate<group>(sumRe, sumIm, ringPanel + slot * chunk + b, h, panelBins);
        for (int slot = partitions - 1; slot > newest; --slot, h += chunk)
          accumulate<group>(sumRe, sumIm, ringPanel + slot * chunk + b, h, panelBins);
        const int bin = panel * panelBins + b;
        for (int q = 0; q < group; ++q)
        {
          Lanes::store(accRe + bin + q * width, sumRe[q]);
          Lanes::store(accIm + bin + q * width, sumIm[q]);
        }
      }
    }
  }

  // The widest group of vectors that a panel fills.
  template <int group = maxGroup>
  static void multiplyAccumulate(const float* response, const float* ring, int newest, int partitions, int n,
                                 bool lastPanelFirst, float* accRe, float* accIm)
  {
    if constexpr (group > 1)
      if (convPanelBins(n) < group * width)
        return multiplyAccumulate<group / 2>(response, ring, newest, partitions, n, lastPanelFirst, accRe, accIm);
    multiplyAccumulateGroups<group>(response, ring, newest, partitions, n, lastPanelFirst, accRe, accIm);
  }

  static constexpr ConvKernels kernels(ConvKernel kernel)
  {
    return ConvKernels{kernel, 2 * width, &forwardReal, &multiplyAccumulate<maxGroup>, &inverseToOutput};
  }
};
