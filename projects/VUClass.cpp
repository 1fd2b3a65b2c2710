#include "VUClass.h"

#include <cmath>

double VUClass::Process(double input, double sampleRate)
{
  // -4.60517018599 is ln(0.01): 99 % of the way to a fixed target in 0.3 s.
  const double coefficient = std::exp(-4.60517018599 / (sampleRate * 0.3));
  double x = std::fabs(input);
  if (x > value)
    x = x * 1.0125;
  else
    x = x * 0.9875;
  value = coefficient * (value - x) + x;
  return value;
}
