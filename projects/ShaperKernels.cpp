/*
 * Chooses the shaper kernels for a requested instruction set from a widest-first list, and gives
 * kernels the scalar ZTLHARM tangent and shaping for leftover elements.
 */
#include "ShaperKernels.h"

#include "ZTLHARM.h"

const ShaperKernels& shaperKernelsFor(InstructionSet requested)
{
  static const ShaperKernels* const widestFirst[] = {&kShaperKernelsAvx512, &kShaperKernelsAvx2, &kShaperKernelsSse2,
                                                     &kShaperKernelsScalar};
  return kernelsFor(requested, widestFirst, [](const ShaperKernels&) { return true; });
}

float shaperTangentOf(float a) { return ZTLHARM::tangent(a); }

double shaperShapeOf(double x, double drive) { return ZTLHARM::shapeSample(x, drive); }
