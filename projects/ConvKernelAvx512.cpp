// Sixteen floats per operation; compiled with -mavx512f and run only where the
// processor has it.
#include <immintrin.h>

#include "ConvKernelBody.h"

namespace
{
struct Avx512Lanes
{
  using V = __m512;
  static constexpr int width = 16;
  static V load(const float* p) { return _mm512_loadu_ps(p); }
  static void store(float* p, V v) { _mm512_storeu_ps(p, v); }
  static V zero() { return _mm512_setzero_ps(); }
  static V broadcast(float x) { return _mm512_set1_ps(x); }

  template <int h>
  static V spreadLow(V x)
  {
    if constexpr (h == 1)
      return _mm512_shuffle_ps(x, x, _MM_SHUFFLE(2, 2, 0, 0));
    else if constexpr (h == 2)
      return _mm512_shuffle_ps(x, x, _MM_SHUFFLE(1, 0, 1, 0));
    else if constexpr (h == 4)
      return __builtin_shuffle(x, __v16si{0, 1, 2, 3, 0, 1, 2, 3, 8, 9, 10, 11, 8, 9, 10, 11});
    else
      return __builtin_shuffle(x, __v16si{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7});
  }

  template <int h>
  static V spreadHigh(V x)
  {
    if constexpr (h == 1)
      return _mm512_shuffle_ps(x, x, _MM_SHUFFLE(3, 3, 1, 1));
    else if constexpr (h == 2)
      return _mm512_shuffle_ps(x, x, _MM_SHUFFLE(3, 2, 3, 2));
    else if constexpr (h == 4)
      return __builtin_shuffle(x, __v16si{4, 5, 6, 7, 4, 5, 6, 7, 12, 13, 14, 15, 12, 13, 14, 15});
    else
      return __builtin_shuffle(x, __v16si{8, 9, 10, 11, 12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15});
  }

  template <int h>
  static V select(V low, V high)
  {
    if constexpr (h == 1)
      return _mm512_mask_blend_ps(0xAAAA, low, high);
    else if constexpr (h == 2)
      return _mm512_mask_blend_ps(0xCCCC, low, high);
    else if constexpr (h == 4)
      return _mm512_mask_blend_ps(0xF0F0, low, high);
    else
      return _mm512_mask_blend_ps(0xFF00, low, high);
  }
};

using Body = ConvKernelBody<Avx512Lanes, 8>;
} // namespace

const ConvKernels kConvKernelsAvx512 = Body::kernels(ConvKernel::avx512);
