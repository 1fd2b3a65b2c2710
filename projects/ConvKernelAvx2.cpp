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

  template <int h>
  static V spreadLow(V x)
  {
    if constexpr (h == 1)
      return _mm256_shuffle_ps(x, x, _MM_SHUFFLE(2, 2, 0, 0));
    else if constexpr (h == 2)
      return _mm256_shuffle_ps(x, x, _MM_SHUFFLE(1, 0, 1, 0));
    else
      return _mm256_permute2f128_ps(x, x, 0x00);
  }

  template <int h>
  static V spreadHigh(V x)
  {
    if constexpr (h == 1)
      return _mm256_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 1, 1));
    else if constexpr (h == 2)
      return _mm256_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 3, 2));
    else
      return _mm256_permute2f128_ps(x, x, 0x11);
  }

  template <int h>
  static V select(V low, V high)
  {
    if constexpr (h == 1)
      return _mm256_blend_ps(low, high, 0xAA);
    else if constexpr (h == 2)
      return _mm256_blend_ps(low, high, 0xCC);
    else
      return _mm256_blend_ps(low, high, 0xF0);
  }
};

using Body = ConvKernelBody<Avx2Lanes, 4>;
} // namespace

const ConvKernels kConvKernelsAvx2 = Body::kernels(ConvKernel::avx2);
