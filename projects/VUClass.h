#pragma once

#include <cstdint>

// VU ballistics: a one-pole follower with a 0.3 s integration time whose target
// overshoots the input by 1.25 % in the direction of travel, so a steady level
// is reached in finite time.
class VUClass
{
public:
  double value = 1.0;

  double Process(double input, double sampleRate);

private:
  // The coefficient depends on the sample rate alone: it is recomputed only
  // when the rate's bits change, which gives the values of computing it on
  // every call.
  bool mHasCoefficient = false;
  std::uint64_t mCoefficientRateBits = 0;
  double mCoefficient = 0.0;
};
