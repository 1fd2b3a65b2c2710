#pragma once

#include "InstructionSet.h"

// The waveshaper over a block, once per instruction set (see InstructionSet.h
// and ShaperKernelBody.h). The kernels live in translation units of their own,
// compiled for their instruction set, and see nothing but what this header
// declares.

// The waveshaper's polynomial from t^10 down to the constant term; each value
// is exactly a float, held as a double.
constexpr int kShaperCoefficientCount = 11;
constexpr double kShaperCoefficients[kShaperCoefficientCount] = {
  0.42844397f, 41.619328f, -1.2633328f, -94.16663f, 1.150326f, 72.873314f,
  -0.33976302f, -22.722977f, 0.018826164f, 3.2449338f, 3.62371e-05f,
};

struct ShaperKernels
{
  InstructionSet set;

  // samples[i] = ZTLHARM::shapeSample(samples[i], drive) for i < count (count >= 1).
  void (*shape)(double* samples, int count, double drive);

  // t[i] = ZTLHARM::tangent(a[i]) for i < count (count >= 1).
  void (*tangent)(const float* a, float* t, int count);
};

extern const ShaperKernels kShaperKernelsScalar;
extern const ShaperKernels kShaperKernelsSse2;
extern const ShaperKernels kShaperKernelsAvx2;
extern const ShaperKernels kShaperKernelsAvx512;

// The requested kernels, or the next narrower ones where this processor lacks
// them; automatic starts from the widest.
const ShaperKernels& shaperKernelsFor(InstructionSet requested);

// ZTLHARM::tangent, for the few elements whose rounding a kernel leaves to it,
// and ZTLHARM::shapeSample, for a block's lone last element.
float shaperTangentOf(float a);
double shaperShapeOf(double x, double drive);
