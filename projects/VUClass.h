#pragma once

// VU ballistics: a one-pole follower with a 0.3 s integration time whose target
// overshoots the input by 1.25 % in the direction of travel, so a steady level
// is reached in finite time.
class VUClass
{
public:
  double value = 1.0;

  double Process(double input, double sampleRate);
};
