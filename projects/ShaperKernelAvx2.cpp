// Four doubles per operation; compiled with -mavx2 and run only where the
// processor has it.
#include <immintrin.h>

#include "ShaperKernelBody.h"

namespace
{
// Lanes of four doubles for ShaperKernelBody, built on AVX2 intrinsics.
struct Avx2Lanes
{
  using V = __m256d;
  static constexpr int width = 4;
  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V broadcast(double x) { return _mm256_set1_pd(x); }
  // Four floats widen exactly to doubles; storeFloats rounds them back to float.
  static V loadFloats(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
  static void storeFloats(float* p, V v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
  // Rounding to float and widening again leaves each lane holding an exact float value.
  static V single(V x) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(x)); }
  static V signBit() { return _mm256_set1_pd(-0.0); }
  // -0.0 has only the sign bit set, so andnot clears the sign and and-ing with it keeps only the
  // sign.
  static V abs(V x) { return _mm256_andnot_pd(signBit(), x); }
  static V min(V x, V y) { return _mm256_min_pd(x, y); }
  static V copySign(V magnitude, V sign)
  {
    return _mm256_or_pd(_mm256_andnot_pd(signBit(), magnitude), _mm256_and_pd(signBit(), sign));
  }
  // shifted holds k in its low mantissa bits, because kRoundingShift is 1.5 * 2^52. Adding 1023
  // and shifting left by 52 leaves k + 1023 in the exponent field and a zero mantissa. For
  // example, k = 3 gives exponent 1026, which is 8.0.
  static V powerOfTwo(V shifted)
  {
    const __m256i exponent = _mm256_add_epi64(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(1023));
    return _mm256_castsi256_pd(_mm256_slli_epi64(exponent, 52));
  }
  // The unordered not-equal test sets NaN lanes too. Mask bit i belongs to lane i, matching
  // settleLanes.
  static int differ(V x, V y) { return _mm256_movemask_pd(_mm256_cmp_pd(x, y, _CMP_NEQ_UQ)); }
  static int notANumber(V x) { return _mm256_movemask_pd(_mm256_cmp_pd(x, x, _CMP_UNORD_Q)); }
};

using Body = ShaperKernelBody<Avx2Lanes>;
} // namespace

const ShaperKernels kShaperKernelsAvx2 = Body::kernels(InstructionSet::avx2);
