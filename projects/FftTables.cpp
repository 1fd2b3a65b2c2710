#include "FftTables.h"

#include <cmath>

namespace
{
// The factors of every stage exactly as a running recurrence produces them:
// w starts at 1 and steps by the rotation (c, s) of the stage, each product and
// sum rounded to float, c and s the float cosine and sine of the stage angle
// (2 pi / len formed in double, negated for the inverse, rounded to float).
void tabulateTwiddles(int n, bool inverse, float* re, float* im)
{
  for (int len = 2; len <= n; len <<= 1)
  {
    const double angle = 6.283185307179586 / len;
    const float theta = static_cast<float>(inverse ? -angle : angle);
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const int half = len / 2;
    float* stageRe = re + twiddleOffset(half);
    float* stageIm = im + twiddleOffset(half);
    float wRe = 1.0f;
    float wIm = 0.0f;
    for (int j = 0; j < half; ++j)
    {
      stageRe[j] = wRe;
      stageIm[j] = wIm;
      const float nextRe = wRe * c - wIm * s;
      const float nextIm = wIm * c + wRe * s;
      wRe = nextRe;
      wIm = nextIm;
    }
    for (int j = half; j < kTwiddleTile; ++j)
    {
      stageRe[j] = stageRe[j % half];
      stageIm[j] = stageIm[j % half];
    }
  }
}
} // namespace

void FftTables::build(int n)
{
  mSize = n;
  mBitReversed.assign(n, 0);
  mSwapPairs.clear();
  int j = 0;
  for (int i = 1; i < n; ++i)
  {
    int bit = n / 2;
    while (j & bit)
    {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
    mBitReversed[i] = j;
    if (i < j)
    {
      mSwapPairs.push_back(i);
      mSwapPairs.push_back(j);
    }
  }

  const int length = twiddleTableLength(n);
  mForwardRe.assign(length, 0.0f);
  mForwardIm.assign(length, 0.0f);
  mInverseRe.assign(length, 0.0f);
  mInverseIm.assign(length, 0.0f);
  tabulateTwiddles(n, false, mForwardRe.data(), mForwardIm.data());
  tabulateTwiddles(n, true, mInverseRe.data(), mInverseIm.data());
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
  v.bitReversed = mBitReversed.data();
  v.swapPairs = mSwapPairs.data();
  v.swapPairCount = static_cast<int>(mSwapPairs.size() / 2);
  v.forwardRe = mForwardRe.data();
  v.forwardIm = mForwardIm.data();
  v.inverseRe = mInverseRe.data();
  v.inverseIm = mInverseIm.data();
  v.inverseScale = 1.0f / static_cast<float>(mSize);
  return v;
}
