#pragma once

#include <cmath>

// Static waveshaper: a single-precision tanh of the driven sample mapped
// through a fixed degree-10 polynomial. Each Horner step is formed in double
// and rounded to float before the next one, which fixes every output bit.
class ZTLHARM
{
public:
  void process(double* samples, int count, double drive)
  {
    for (int i = 0; i < count; ++i)
      samples[i] = shape(samples[i], drive);
  }

private:
  // Polynomial coefficients from t^10 down to the constant term; each value is
  // exactly a float, held as a double.
  static constexpr int kNumCoefficients = 11;
  static constexpr double kCoefficients[kNumCoefficients] = {
    0.42844397f, 41.619328f, -1.2633328f, -94.16663f, 1.150326f, 72.873314f,
    -0.33976302f, -22.722977f, 0.018826164f, 3.2449338f, 3.62371e-05f,
  };

  // The single-precision tangent, evaluated in double and rounded once: this
  // gives the correctly rounded float, which the platform's tanhf can miss by
  // one bit.
  static float tanhSingle(float a) { return static_cast<float>(std::tanh(static_cast<double>(a))); }

  static double shape(double x, double drive)
  {
    const float a = static_cast<float>(x * drive);
    // Odd-symmetric evaluation: zero, negative and NaN arguments go through -tanh(-a).
    const float t = a > 0.0f ? tanhSingle(a) : -tanhSingle(-a);
    const double c = t;
    float p = static_cast<float>(c * kCoefficients[0] + kCoefficients[1]);
    for (int k = 2; k < kNumCoefficients; ++k)
      p = static_cast<float>(static_cast<double>(p) * c + kCoefficients[k]);
    return p;
  }
};
