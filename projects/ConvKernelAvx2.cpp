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

  // Within each 128-bit half, then the 64-bit quarters put in order.
  static V inOrder(V x)
  {
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(x), _MM_SHUFFLE(3, 1, 2, 0)));
  }

  template <int run>
  static void split(V a, V b, V& u, V& v)
  {
    if constexpr (run == 1)
    {
      u = inOrder(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
      v = inOrder(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    else if constexpr (run == 2)
    {
      u = inOrder(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 1, 0)));
      v = inOrder(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 3, 2)));
    }
    else
    {
      u = _mm256_permute2f128_ps(a, b, 0x20);
      v = _mm256_permute2f128_ps(a, b, 0x31);
    }
  }
};

using Body = ConvKernelBody<Avx2Lanes, 4>;
} // namespace

const ConvKernels kConvKernelsAvx2 = Body::kernels(InstructionSet::avx2);
