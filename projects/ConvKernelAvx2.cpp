// Eight floats per operation; compiled with -mavx2 and run only where the
// processor has it.
#include <immintrin.h>

#include "ConvKernelBody.h"

namespace
{
struct Avx2Lanes
{
  using V = __m256;
  static constexpr int width = 8;
  static V load(const float* p) { return _mm256_loadu_ps(p); }
  static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
  static V zero() { return _mm256_setzero_ps(); }
  static V broadcast(float x) { return _mm256_set1_ps(x); }

  template <int run>
  static void split(V a, V b, V& u, V& v)
  {
    if constexpr (run == 1)
    {
      u = __builtin_shuffle(a, b, __v8si{0, 2, 4, 6, 8, 10, 12, 14});
      v = __builtin_shuffle(a, b, __v8si{1, 3, 5, 7, 9, 11, 13, 15});
    }
    else if constexpr (run == 2)
    {
      u = __builtin_shuffle(a, b, __v8si{0, 1, 4, 5, 8, 9, 12, 13});
      v = __builtin_shuffle(a, b, __v8si{2, 3, 6, 7, 10, 11, 14, 15});
    }
    else
    {
      u = __builtin_shuffle(a, b, __v8si{0, 1, 2, 3, 8, 9, 10, 11});
      v = __builtin_shuffle(a, b, __v8si{4, 5, 6, 7, 12, 13, 14, 15});
    }
  }
};

using Body = ConvKernelBody<Avx2Lanes, 4>;
} // namespace

const ConvKernels kConvKernelsAvx2 = Body::kernels(ConvKernel::avx2);
