#include "FftTables.h"

#include <cmath>

namespace
{
// The factors of every stage exactly as a running recurrence produces them:
// w starts at 1 and steps by the rotation (c, s) of the stage, each product and
// sum rounded to float, c and s the float cosine and sine of the stage angle
// (2 pi / len formed in double, negated for the inverse, rounded to float).
// Stage s (half-length h = 2^s) needs w_j for the output elements
// e = j * (n/2h) ... (j+1) * (n/2h) - 1, so each w_j is written n/2h times.
void tabulateTwiddles(int n, int stages, bool inverse, float* re, float* im)
{
  for (int stage = 0; stage < stages; ++stage)
  {
    const int half = 1 << stage;
    const int len = 2 * half;
    const double angle = 6.283185307179586 / len;
    const float theta = static_cast<float>(inverse ? -angle : angle);
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const int run = n / len;
    float* stageRe = re + stage * (n / 2);
    float* stageIm = im + stage * (n / 2);
    float wRe = 1.0f;
    float wIm = 0.0f;
    for (int j = 0; j < half; ++j)
    {
      for (int e = j * run; e < (j + 1) * run; ++e)
      {
        stageRe[e] = wRe;
        stageIm[e] = wIm;
      }
      const float nextRe = wRe * c - wIm * s;
      const float nextIm = wIm * c + wRe * s;
      wRe = nextRe;
      wIm = nextIm;
    }
  }
}
} // namespace

void FftTables::build(int n)
{
  mSize = n;
  mStages = 0;
  while ((1 << mStages) < n)
    ++mStages;
  const std::size_t length = static_cast<std::size_t>(mStages) * static_cast<std::size_t>(n / 2);
  mForwardRe.assign(length, 0.0f);
  mForwardIm.assign(length, 0.0f);
  mInverseRe.assign(length, 0.0f);
  mInverseIm.assign(length, 0.0f);
  tabulateTwiddles(n, mStages, false, mForwardRe.data(), mForwardIm.data());
  tabulateTwiddles(n, mStages, true, mInverseRe.data(), mInverseIm.data());
}

// 1/n is exact: n = 2^k with 0 <= k <= 30, and 2^-k is a normal float. For
// every float x, x / n and x * 2^-k are then the same real number, and IEEE
// arithmetic rounds that number the same way in both operations (subnormal
// results included; infinities, zeros and NaNs pass through both alike), so
// the multiplication gives the bits of the division.
FftTableView FftTables::view() const
{
  FftTableView v;
  v.size = mSize;
  v.stages = mStages;
  v.forwardRe = mForwardRe.data();
  v.forwardIm = mForwardIm.data();
  v.inverseRe = mInverseRe.data();
  v.inverseIm = mInverseIm.data();
  v.inverseScale = 1.0f / static_cast<float>(mSize);
  return v;
}
