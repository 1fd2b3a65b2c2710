// Two doubles per operation: the baseline of every x86-64 processor.
#include <emmintrin.h>

#include "ShaperKernelBody.h"

namespace
{
// Lanes of two doubles for ShaperKernelBody, built on SSE2 intrinsics.
struct Sse2Lanes
{
  using V = __m128d;
  static constexpr int width = 2;
  static V load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V broadcast(double x) { return _mm_set1_pd(x); }
  // Reads only p[0] and p[1], so no more than two floats are touched. The zero upper lanes are
  // dropped, because the conversion widens only the low two.
  static V loadFloats(const float* p) { return _mm_cvtps_pd(_mm_setr_ps(p[0], p[1], 0.0f, 0.0f)); }
  static void storeFloats(float* p, V v)
  {
    // The two rounded floats land in the low half of f.
    const __m128 f = _mm_cvtpd_ps(v);
    _mm_store_ss(p, f);
    // Lane 1 is moved to position 0 and stored at p + 1, so exactly two floats are written.
    _mm_store_ss(p + 1, _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 1, 1, 1)));
  }
  static V single(V x) { return _mm_cvtps_pd(_mm_cvtpd_ps(x)); }
  static V signBit() { return _mm_set1_pd(-0.0); }
  static V abs(V x) { return _mm_andnot_pd(signBit(), x); }
  static V min(V x, V y) { return _mm_min_pd(x, y); }
  static V copySign(V magnitude, V sign)
  {
    return _mm_or_pd(_mm_andnot_pd(signBit(), magnitude), _mm_and_pd(signBit(), sign));
  }
  static V powerOfTwo(V shifted)
  {
    // The 64-bit integer add puts k + 1023 in the low bits. The shift by 52 moves it into the
    // exponent field, for example k = 2 giving 4.0.
    const __m128i exponent = _mm_add_epi64(_mm_castpd_si128(shifted), _mm_set1_epi64x(1023));
    return _mm_castsi128_pd(_mm_slli_epi64(exponent, 52));
  }
  // cmpneq is unordered not-equal, so NaN lanes also set their bit. Two mask bits, one per lane.
  static int differ(V x, V y) { return _mm_movemask_pd(_mm_cmpneq_pd(x, y)); }
  // Only a NaN compares unordered with itself.
  static int notANumber(V x) { return _mm_movemask_pd(_mm_cmpunord_pd(x, x)); }
};

using Body = ShaperKernelBody<Sse2Lanes>;
} // namespace

const ShaperKernels kShaperKernelsSse2 = Body::kernels(InstructionSet::sse2);
