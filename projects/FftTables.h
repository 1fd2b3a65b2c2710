#pragma once

#include <vector>

#include "ConvKernels.h"

// The tables of one radix-2 transform size, built once so that no transform
// computes a sine or a cosine while it runs.
class FftTables
{
public:
  // Tabulates everything for transforms of n elements (a power of two, at least 1).
  void build(int n);

  FftTableView view() const;

private:
  int mSize = 0;
  int mStages = 0;
  std::vector<float> mForwardRe;
  std::vector<float> mForwardIm;
  std::vector<float> mInverseRe;
  std::vector<float> mInverseIm;
};
