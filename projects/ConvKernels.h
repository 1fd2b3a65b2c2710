#pragma once

// The block step of the partitioned convolution, once per instruction set
// (see InstructionSet.h). The kernels live in translation units of their own,
// compiled for their instruction set, and see nothing but the plain types
// below.

#include "InstructionSet.h"

// Spectra that the block step multiplies are stored in panels of
// convPanelBins(size) bins: panel b holds, for every spectrum in turn, the real
// parts of its bins b*panelBins ... (b+1)*panelBins - 1 followed by their
// imaginary parts. One panel of all partitions is read as two sequential
// streams and is small enough that the panels read last in one block are still
// in the first-level cache when the next block starts with them.
constexpr int kPanelBins = 32;

constexpr int convPanelBins(int size)
{
  return size < kPanelBins ? size : kPanelBins;
}

// The read-only tables of one transform size, as a kernel sees them. The
// transforms run stage by stage from one buffer into another (see
// ConvKernelBody.h); stage s (s = 0 .. stages - 1, half-length h = 2^s) reads
// for output element e < n/2 the twiddle factor at [s * n/2 + e].
struct FftTableView
{
  int size = 0;   // n, a power of two
  int stages = 0; // log2 n
  const float* forwardRe = nullptr;
  const float* forwardIm = nullptr;
  const float* inverseRe = nullptr;
  const float* inverseIm = nullptr;
  float inverseScale = 1.0f; // 1/n, exact because n is a power of two
};

// Where one spectrum of a run of panel-stored spectra lives: the real parts of
// its first panel; imaginary parts panelBins further, panel p at p * panelStride.
struct SpectrumPanels
{
  float* first = nullptr;
  int panelBins = 0;
  long panelStride = 0;
};

struct ConvKernels
{
  InstructionSet set;
  int minimumSize; // the smallest transform the kernel handles

  // The forward transform of size/2 real samples followed by size/2 zeros,
  // stored into its panels; work holds 4 * size floats.
  void (*forwardReal)(const float* samples, const FftTableView& tables, SpectrumPanels spectrum, float* work);

  // acc = sum over k = 0 .. partitions - 1, in this order, of spectrum k of
  // `response` times ring slot (newest - k) mod partitions of `ring`, both
  // stored in panels; acc in natural order. The panels are taken from the last
  // to the first when `lastPanelFirst` is set; alternating it from block to
  // block lets each block begin with the panels still cached from the one
  // before. The order over partitions is the same either way.
  void (*multiplyAccumulate)(const float* response, const float* ring, int newest, int partitions, int size,
                             bool lastPanelFirst, float* accRe, float* accIm);

  // The same for two rings whose newest slot is the same, in one sweep over
  // the response: each response panel is read once for both.
  void (*multiplyAccumulatePair)(const float* response, const float* ring0, const float* ring1, int newest,
                                 int partitions, int size, bool lastPanelFirst, float* acc0Re, float* acc0Im,
                                 float* acc1Re, float* acc1Im);

  // Inverse transform of (re, im), destroying it and scratch (2 * size floats);
  // its real parts times 1/n then give the output block, first half plus the
  // pending overlap, and the new overlap, the second half.
  void (*inverseToOutput)(float* re, float* im, const FftTableView& tables, float* output, float* overlap,
                          float* scratch);
};

extern const ConvKernels kConvKernelsScalar;
extern const ConvKernels kConvKernelsSse2;
extern const ConvKernels kConvKernelsAvx2;
extern const ConvKernels kConvKernelsAvx512;

// The in-place transform of any power-of-two size with the same operations as
// the kernels (the plain scalar ones), scratch holding 2 * size floats; the
// inverse includes the scaling by 1/n.
void fftScalar(float* re, float* im, const FftTableView& tables, bool inverse, float* scratch);

// The requested kernel, or the next narrower one where this processor lacks
// it or the transform is too small for it; automatic starts from the widest.
const ConvKernels& convKernelsFor(InstructionSet requested, int size);
