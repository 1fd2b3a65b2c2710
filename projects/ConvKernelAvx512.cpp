// Sixteen floats per operation; compiled with -mavx512f and run only where the
// processor has it.
#include <immintrin.h>

#include "ConvKernelBody.h"

namespace
{
// Lanes for ConvKernelBody over 512-bit vectors. The loads and stores are unaligned, so pointers
// need no 64-byte boundary.
struct Avx512Lanes
{
  using V = __m512;
  static constexpr int width = 16;
  static V load(const float* p) { return _mm512_loadu_ps(p); }
  static void store(float* p, V v) { _mm512_storeu_ps(p, v); }
  static V zero() { return _mm512_setzero_ps(); }
  static V broadcast(float x) { return _mm512_set1_ps(x); }

  // Lanes 0-15 index a, 16-31 index b.
  static V pick(V a, V b, __m512i lanes) { return _mm512_permutex2var_ps(a, lanes, b); }

  // Each index table lists u's lanes, and indices 16-31 reach into b. With run 2, u is a[0], a[1],
  // a[4], a[5], ... followed by b[0], b[1], b[4], b[5], .... The final branch serves runs of 8 and
  // pairs the 256-bit halves of a and b.
  template <int run>
  static void split(V a, V b, V& u, V& v)
  {
    if constexpr (run == 1)
    {
      u = pick(a, b, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30));
      v = pick(a, b, _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31));
    }
    else if constexpr (run == 2)
    {
      u = pick(a, b, _mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 21, 24, 25, 28, 29));
      v = pick(a, b, _mm512_setr_epi32(2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30, 31));
    }
    else if constexpr (run == 4)
    {
      u = pick(a, b, _mm512_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27));
      v = pick(a, b, _mm512_setr_epi32(4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31));
    }
    else
    {
      u = pick(a, b, _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23));
      v = pick(a, b, _mm512_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31));
    }
  }
};

using Body = ConvKernelBody<Avx512Lanes, 8>;
} // namespace

// With maxGroup 8, one channel keeps up to 8 vectors of sums per group and a pair keeps 4 each.
// Fewer are kept when a panel holds less than group times 16 floats.
const ConvKernels kConvKernelsAvx512 = Body::kernels(InstructionSet::avx512);
