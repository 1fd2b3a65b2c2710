#pragma once

#include <cstddef>

#include "ConvKernels.h"

// The kernels written once over a vector of Lanes::width floats. Each
// instruction-set translation unit instantiates them with its own Lanes, a type
// of internal linkage, so every instantiation stays inside the unit compiled
// for it. Lanes provides the vector type V with +, - and * per lane, load,
// store, zero, broadcast, and split<run> for runs shorter than a vector: of
// two vectors holding alternating runs of `run` elements (u-run, v-run, ...),
// it gathers the u-runs into one vector and the v-runs into another, in order.
//
// The radix-2 transform, decimated in time, combines at stage s (half-length
// h = 2^s) pairs of sub-transforms of length h into sub-transforms of length
// 2h with the butterfly of element j, factor w_j:
//   t = (v.re w.re - v.im w.im, v.re w.im + v.im w.re), u + t and u - t.
// The stages run in the self-sorting (Stockham) order: with R = n/2h, element
// j of sub-transform c is kept at index c + j R, so the input is read in
// natural order, the output comes out in natural order, and output element
// e < n/2 of a stage (c = e mod R, j = e div R) takes u from e + j R and v from
// u + R and writes u + t to e and u - t to e + n/2. These are the butterflies,
// operands and factors of the in-place transform on bit-reversed input, whose
// group rev(c) of a stage holds what sub-transform c holds here, so the
// results are the same bits; only where they are kept differs.
template <class Lanes, int maxGroup>
struct ConvKernelBody
{
  using V = typename Lanes::V;
  static constexpr int width = Lanes::width;

  struct Pair
  {
    V re;
    V im;
  };

  struct Arrays
  {
    float* re;
    float* im;
  };

  // u and v of output elements e ... e + width - 1 of a stage whose runs are
  // `run` long; narrowRun is that length when it is shorter than a vector.
  template <int narrowRun>
  static void loadOperands(const float* re, const float* im, int e, int run, Pair& u, Pair& v)
  {
    if constexpr (narrowRun >= width)
    {
      const int at = e + (e & ~(run - 1)); // e + (e div run) run, run a power of two
      u = Pair{Lanes::load(re + at), Lanes::load(im + at)};
      v = Pair{Lanes::load(re + at + run), Lanes::load(im + at + run)};
    }
    else
    {
      Lanes::template split<narrowRun>(Lanes::load(re + 2 * e), Lanes::load(re + 2 * e + width), u.re, v.re);
      Lanes::template split<narrowRun>(Lanes::load(im + 2 * e), Lanes::load(im + 2 * e + width), u.im, v.im);
    }
  }

  static Pair twiddled(const Pair& v, const float* wRe, const float* wIm, int e)
  {
    const V cRe = Lanes::load(wRe + e);
    const V cIm = Lanes::load(wIm + e);
    return Pair{v.re * cRe - v.im * cIm, v.re * cIm + v.im * cRe};
  }

  // The butterflies of output elements e ... e + width - 1: u + t to e, u - t to e + n/2.
  static void storeTo(const Arrays& out, int e, int half, const Pair& u, const Pair& t)
  {
    Lanes::store(out.re + e, u.re + t.re);
    Lanes::store(out.im + e, u.im + t.im);
    Lanes::store(out.re + e + half, u.re - t.re);
    Lanes::store(out.im + e + half, u.im - t.im);
  }

  // Panel widths are powers of two, and a vector never straddles two panels.
  static float* panelOf(const SpectrumPanels& d, int element)
  {
    const int bins = d.panelBins;
    return d.first + (element >> __builtin_ctz(bins)) * d.panelStride + (element & (bins - 1));
  }

  static void storeTo(const SpectrumPanels& out, int e, int half, const Pair& u, const Pair& t)
  {
    float* low = panelOf(out, e);
    float* high = panelOf(out, e + half);
    Lanes::store(low, u.re + t.re);
    Lanes::store(low + out.panelBins, u.im + t.im);
    Lanes::store(high, u.re - t.re);
    Lanes::store(high + out.panelBins, u.im - t.im);
  }

  // Out is a pair of arrays or the panels of a spectrum.
  template <int narrowRun, class Out>
  static void stageWithRun(const float* inRe, const float* inIm, const Out& out, int n, int run, const float* wRe,
                           const float* wIm)
  {
    for (int e = 0; e < n / 2; e += width)
    {
      Pair u;
      Pair v;
      loadOperands<narrowRun>(inRe, inIm, e, run, u, v);
      storeTo(out, e, n / 2, u, twiddled(v, wRe, wIm, e));
    }
  }

  // Runs shorter than a vector need their own split; longer ones share one loop.
  template <int narrowRun = 1, class Out>
  static void stage(const float* inRe, const float* inIm, const Out& out, int n, int run, const float* wRe,
                    const float* wIm)
  {
    if constexpr (narrowRun < width)
    {
      if (run == narrowRun)
        return stageWithRun<narrowRun>(inRe, inIm, out, n, run, wRe, wIm);
      return stage<2 * narrowRun>(inRe, inIm, out, n, run, wRe, wIm);
    }
    else
      stageWithRun<width>(inRe, inIm, out, n, run, wRe, wIm);
  }

  template <class Out>
  static void runStage(const FftTableView& t, int s, bool inverse, const float* inRe, const float* inIm, const Out& out)
  {
    const int half = t.size / 2;
    const float* wRe = (inverse ? t.inverseRe : t.forwardRe) + s * half;
    const float* wIm = (inverse ? t.inverseIm : t.forwardIm) + s * half;
    stage(inRe, inIm, out, t.size, half >> s, wRe, wIm);
  }

  // Stage 0 reads the samples as the real parts of the first half and zeros
  // everywhere else (v is zero, and t is formed from it all the same); the
  // stages between alternate between the two spectra of work; the last one
  // stores into the panels.
  static void forwardReal(const float* samples, const FftTableView& t, SpectrumPanels spectrum, float* work)
  {
    const int n = t.size;
    const int half = n / 2;
    const Arrays buffer[2] = {{work, work + n}, {work + 2 * n, work + 3 * n}};
    const V zero = Lanes::zero();
    for (int e = 0; e < half; e += width)
    {
      const Pair u{Lanes::load(samples + e), zero};
      const Pair v{zero, zero};
      const Pair w = twiddled(v, t.forwardRe, t.forwardIm, e);
      if (t.stages == 1)
        storeTo(spectrum, e, half, u, w);
      else
        storeTo(buffer[0], e, half, u, w);
    }
    int from = 0;
    for (int s = 1; s + 1 < t.stages; ++s, from ^= 1)
      runStage(t, s, false, buffer[from].re, buffer[from].im, buffer[from ^ 1]);
    if (t.stages > 1)
      runStage(t, t.stages - 1, false, buffer[from].re, buffer[from].im, spectrum);
  }

  // The last stage (runs of 1) is merged with the output: it forms only the
  // real parts, scales them and overlap-adds them.
  static void inverseToOutput(float* re, float* im, const FftTableView& t, float* output, float* overlap,
                              float* scratch)
  {
    const int n = t.size;
    const int half = n / 2;
    const Arrays buffer[2] = {{re, im}, {scratch, scratch + n}};
    int from = 0;
    for (int s = 0; s + 1 < t.stages; ++s, from ^= 1)
      runStage(t, s, true, buffer[from].re, buffer[from].im, buffer[from ^ 1]);
    const float* wRe = t.inverseRe + (t.stages - 1) * half;
    const float* wIm = t.inverseIm + (t.stages - 1) * half;
    const V scale = Lanes::broadcast(t.inverseScale);
    for (int e = 0; e < half; e += width)
    {
      Pair u;
      Pair v;
      loadOperands<1>(buffer[from].re, buffer[from].im, e, 1, u, v);
      const V tRe = v.re * Lanes::load(wRe + e) - v.im * Lanes::load(wIm + e);
      const V low = (u.re + tRe) * scale;
      const V high = (u.re - tRe) * scale;
      Lanes::store(output + e, low + Lanes::load(overlap + e));
      Lanes::store(overlap + e, high);
    }
  }

  static void transform(float* re, float* im, const FftTableView& t, bool inverse, float* scratch)
  {
    const int n = t.size;
    const Arrays buffer[2] = {{re, im}, {scratch, scratch + n}};
    int from = 0;
    for (int s = 0; s < t.stages; ++s, from ^= 1)
      runStage(t, s, inverse, buffer[from].re, buffer[from].im, buffer[from ^ 1]);
    const V scale = Lanes::broadcast(inverse ? t.inverseScale : 1.0f);
    for (int i = 0; i < n; i += width)
    {
      const V r = Lanes::load(buffer[from].re + i);
      const V m = Lanes::load(buffer[from].im + i);
      Lanes::store(re + i, inverse ? r * scale : r);
      Lanes::store(im + i, inverse ? m * scale : m);
    }
  }

  // The rings of the channels that one sweep over the response serves, and
  // their sums.
  template <int channels>
  struct Channels
  {
    const float* ring[channels];
    float* accRe[channels];
    float* accIm[channels];
  };

  // One partition's products added to `group` vectors of sums per channel,
  // each response vector loaded once for all channels. The loaded operands are
  // pinned in registers: left to itself the compiler folds every load into
  // both of its uses, which doubles the loads of this loop.
  template <int channels, int group>
  static void accumulate(V (&sumRe)[channels][group], V (&sumIm)[channels][group], const float* const (&s)[channels],
                         const float* h, int panelBins)
  {
#pragma GCC unroll 8
    for (int q = 0; q < group; ++q)
    {
      V hRe = Lanes::load(h + q * width);
      V hIm = Lanes::load(h + panelBins + q * width);
#pragma GCC unroll 2
      for (int c = 0; c < channels; ++c)
      {
        V sRe = Lanes::load(s[c] + q * width);
        V sIm = Lanes::load(s[c] + panelBins + q * width);
        asm("" : "+v"(sRe), "+v"(sIm), "+v"(hRe), "+v"(hIm));
        sumRe[c][q] = sumRe[c][q] + (sRe * hRe - sIm * hIm);
        sumIm[c][q] = sumIm[c][q] + (sRe * hIm + sIm * hRe);
      }
    }
  }

  // Bins are taken `group` vectors at a time, their sums held in registers
  // while the partitions pass in order; the ring is walked from the newest slot
  // down to 0 and then from the top down to just above the newest. The rings
  // of all channels share the newest slot.
  template <int channels, int group>
  static void multiplyAccumulateGroups(const float* response, const Channels<channels>& rings, int newest,
                                       int partitions, int n, bool lastPanelFirst)
  {
    const int panelBins = convPanelBins(n);
    const int panels = n / panelBins;
    const std::ptrdiff_t chunk = 2 * panelBins;
    const std::ptrdiff_t panelStride = partitions * chunk;
    for (int step = 0; step < panels; ++step)
    {
      const int panel = lastPanelFirst ? panels - 1 - step : step;
      const float* responsePanel = response + panel * panelStride;
      for (int b = 0; b < panelBins; b += group * width)
      {
        V sumRe[channels][group];
        V sumIm[channels][group];
        const float* ringPanel[channels];
        for (int c = 0; c < channels; ++c)
        {
          for (int q = 0; q < group; ++q)
          {
            sumRe[c][q] = Lanes::zero();
            sumIm[c][q] = Lanes::zero();
          }
          ringPanel[c] = rings.ring[c] + panel * panelStride + b;
        }
        const auto accumulateSlot = [&](int slot, const float* h) {
          const float* s[channels];
          for (int c = 0; c < channels; ++c)
            s[c] = ringPanel[c] + slot * chunk;
          accumulate<channels, group>(sumRe, sumIm, s, h, panelBins);
        };
        const float* h = responsePanel + b;
        for (int slot = newest; slot >= 0; --slot, h += chunk)
          accumulateSlot(slot, h);
        for (int slot = partitions - 1; slot > newest; --slot, h += chunk)
          accumulateSlot(slot, h);
        const int bin = panel * panelBins + b;
        for (int c = 0; c < channels; ++c)
          for (int q = 0; q < group; ++q)
          {
            Lanes::store(rings.accRe[c] + bin + q * width, sumRe[c][q]);
            Lanes::store(rings.accIm[c] + bin + q * width, sumIm[c][q]);
          }
      }
    }
  }

  // The widest group of vectors that a panel fills and the registers hold.
  template <int channels, int group = maxGroup / channels>
  static void multiplyAccumulateChannels(const float* response, const Channels<channels>& rings, int newest,
                                         int partitions, int n, bool lastPanelFirst)
  {
    if constexpr (group > 1)
      if (convPanelBins(n) < group * width)
        return multiplyAccumulateChannels<channels, group / 2>(response, rings, newest, partitions, n,
                                                               lastPanelFirst);
    multiplyAccumulateGroups<channels, group>(response, rings, newest, partitions, n, lastPanelFirst);
  }

  static void multiplyAccumulate(const float* response, const float* ring, int newest, int partitions, int n,
                                 bool lastPanelFirst, float* accRe, float* accIm)
  {
    multiplyAccumulateChannels<1>(response, Channels<1>{{ring}, {accRe}, {accIm}}, newest, partitions, n,
                                  lastPanelFirst);
  }

  static void multiplyAccumulatePair(const float* response, const float* ring0, const float* ring1, int newest,
                                     int partitions, int n, bool lastPanelFirst, float* acc0Re, float* acc0Im,
                                     float* acc1Re, float* acc1Im)
  {
    multiplyAccumulateChannels<2>(response, Channels<2>{{ring0, ring1}, {acc0Re, acc1Re}, {acc0Im, acc1Im}}, newest,
                                  partitions, n, lastPanelFirst);
  }

  static constexpr ConvKernels kernels(InstructionSet kernel)
  {
    return ConvKernels{kernel, 2 * width, &forwardReal, &multiplyAccumulate, &multiplyAccumulatePair,
                       &inverseToOutput};
  }
};
