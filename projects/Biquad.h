#pragma once

#include <cstdint>

// Response types of Biquad. Other values are accepted and leave the
// coefficients as they were.
enum BiquadType : int
{
  kLowpass = 0,
  kHighpass = 1,
  kBandpass = 2,
  kNotch = 3,
  kPeak = 4,
  kLowshelf = 5,
  kHighshelf = 6,
};

// Second-order section designed by the bilinear transform and run in
// transposed direct form II, in double precision. Fc is the frequency divided
// by the sample rate; b1 and b2 are subtracted in the recursion.
class Biquad
{
public:
  Biquad();
  Biquad(int type, double Fc, double Q, double peakGain);
  ~Biquad();

  void setBiquad(int type, double Fc, double Q, double peakGain);
  void setType(int type);
  void setQ(double Q);
  void setFc(double Fc);
  void setPeakGain(double peakGain);
  void calcBiquad();

  double process(double in)
  {
    const double out = a0 * in + z1;
    z1 = (a1 * in + z2) - b1 * out;
    z2 = a2 * in - b2 * out;
    return out;
  }

  std::int32_t type;
  double a0, a1, a2;
  double b1, b2;
  double Fc;
  double Q;
  double peakGain;
  double z1, z2;
};
