// Four floats per operation: the baseline of every x86-64 processor.
#include <emmintrin.h>

#include "ConvKernelBody.h"

namespace
{
struct Sse2Lanes
{
  using V = __m128;
  static constexpr int width = 4;
  static V load(const float* p) { return _mm_loadu_ps(p); }
  static void store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V zero() { return _mm_setzero_ps(); }
  static V broadcast(float x) { return _mm_set1_ps(x); }

  template <int h>
  static V spreadLow(V x)
  {
    if constexpr (h == 1)
      return _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 2, 0, 0));
    else
      return _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 0, 1, 0));
  }

  template <int h>
  static V spreadHigh(V x)
  {
    if constexpr (h == 1)
      return _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 1, 1));
    else
      return _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 3, 2));
  }

  template <int h>
  static V select(V low, V high)
  {
    if constexpr (h == 1)
    {
      const V odd = _mm_castsi128_ps(_mm_set_epi32(-1, 0, -1, 0));
      return _mm_or_ps(_mm_and_ps(odd, high), _mm_andnot_ps(odd, low));
    }
    else
      return _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 2, 1, 0));
  }
};

using Body = ConvKernelBody<Sse2Lanes, 4>;
} // namespace

const ConvKernels kConvKernelsSse2 = Body::kernels(ConvKernel::sse2);
