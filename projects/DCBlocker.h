#pragma once

// First-order DC-removing high-pass, H(z) = (1 - z^-1) / (1 - coeff z^-1),
// with its corner at `cutoff` Hz. Per-sample arithmetic is single precision.
class DCBlocker
{
public:
  float cutoff = 5.0f;
  float coeff = 0.999f;
  float x1 = 0.0f;
  float y1 = 0.0f;

  void prepare(float sampleRate)
  {
    const double w = static_cast<double>(cutoff) * 3.141592653589793 / static_cast<double>(sampleRate);
    // Reciprocal first, then multiply: this order fixes the last bit of the pole.
    coeff = static_cast<float>((1.0 - w) * (1.0 / (1.0 + w)));
    x1 = 0.0f;
    y1 = 0.0f;
  }

  float process(float x)
  {
    const float y = coeff * y1 + (x - x1);
    x1 = x;
    y1 = y;
    return y;
  }
};
