// Four floats per operation: the baseline of every x86-64 processor.
#include <emmintrin.h>

#include "ConvKernelBody.h"

namespace
{
// Lanes of four floats for ConvKernelBody, built on SSE2 intrinsics.
struct Sse2Lanes
{
  using V = __m128;
  static constexpr int width = 4;
  // Unaligned loads and stores, so buffers need no 16-byte alignment.
  static V load(const float* p) { return _mm_loadu_ps(p); }
  static void store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V zero() { return _mm_setzero_ps(); }
  static V broadcast(float x) { return _mm_set1_ps(x); }

  // With run 1, u takes the even floats (a0 a2 b0 b2) and v the odd ones (a1 a3 b1 b3); with any
  // other run, u takes the low pairs (a0 a1 b0 b1) and v the high pairs (a2 a3 b2 b3).
  template <int run>
  static void split(V a, V b, V& u, V& v)
  {
    if constexpr (run == 1)
    {
      u = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
      v = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
    else
    {
      u = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 1, 0));
      v = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 3, 2));
    }
  }
};

using Body = ConvKernelBody<Sse2Lanes, 4>;
} // namespace

const ConvKernels kConvKernelsSse2 = Body::kernels(InstructionSet::sse2);
