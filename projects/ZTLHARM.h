#pragma once

#include "InstructionSet.h"
#include "ShaperKernels.h"

// Static waveshaper: a single-precision tanh of the driven sample mapped
// through a fixed degree-10 polynomial. Each Horner step is formed in double
// and rounded to float before the next one, which fixes every output bit.
// shapeSample defines the bits; process runs the same evaluation over a block
// on the widest instruction set (see ShaperKernels.h), which gives them too.
class ZTLHARM
{
public:
  // Shapes `count` samples in place; a count of 0 or less touches nothing.
  void process(double* samples, int count, double drive)
  {
    if (count > 0)
      mKernels->shape(samples, count, drive);
  }

  // The kernels process runs: the named instruction set's, or the next
  // narrower one this processor has (for tests and measurements).
  void useInstructionSet(InstructionSet set) { mKernels = &shaperKernelsFor(set); }
  InstructionSet instructionSet() const { return mKernels->set; }

  // One sample at the drive: the definition that every kernel follows.
  static double shapeSample(double x, double drive);

  // The single-precision tangent of the shaper, odd-symmetric: tanh(a) for
  // a > 0, -tanh(-a) otherwise (zeros, negatives, NaN), each evaluated in
  // double and rounded once, which gives the correctly rounded float that the
  // platform's tanhf can miss by one bit.
  static float tangent(float a);

private:
  const ShaperKernels* mKernels = &shaperKernelsFor(InstructionSet::automatic);
};
