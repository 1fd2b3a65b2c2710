/*
 * Defines the shaper's scalar reference. tangent rounds a double tanh once to float with odd
 * symmetry, and shapeSample passes the driven sample's tangent through the polynomial, rounding
 * each Horner step to float.
 */
#include "ZTLHARM.h"

#include <cmath>

namespace
{
float tanhSingle(float a) { return static_cast<float>(std::tanh(static_cast<double>(a))); }
} // namespace

float ZTLHARM::tangent(float a) { return a > 0.0f ? tanhSingle(a) : -tanhSingle(-a); }

double ZTLHARM::shapeSample(double x, double drive)
{
  const float a = static_cast<float>(x * drive);
  const double c = tangent(a);
  float p = static_cast<float>(c * kShaperCoefficients[0] + kShaperCoefficients[1]);
  for (int k = 2; k < kShaperCoefficientCount; ++k)
    p = static_cast<float>(static_cast<double>(p) * c + kShaperCoefficients[k]);
  return p;
}
