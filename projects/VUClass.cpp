#include "VUClass.h"

#include <cmath>
#include <cstring>

double VUClass::Process(double input, double sampleRate)
{
  std::uint64_t rateBits;
  std::memcpy(&rateBits, &sampleRate, sizeof rateBits);
  if (!mHasCoefficient || rateBits != mCoefficientRateBits)
  {
    // -4.60517018599 is ln(0.01): 99 % of the way to a fixed target in 0.3 s.
    mCoefficient = std::exp(-4.60517018599 / (sampleRate * 0.3));
    mCoefficientRateBits = rateBits;
    mHasCoefficient = true;
  }
  // The target overshoots by 1.25 % in the direction of travel.
  const double level = std::fabs(input);
  const double x = level * (level > value ? 1.0125 : 0.9875);
  value = mCoefficient * (value - x) + x;
  return value;
}
