// Eight doubles per operation; compiled with -mavx512f and run only where the
// processor has it. The bitwise operations go through the integer forms, the
// floating-point ones being AVX-512DQ.
#include <immintrin.h>

// GCC 12 takes the intrinsics' deliberately undefined pass-through operands
// for uninitialised variables.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "ShaperKernelBody.h"

namespace
{
struct Avx512Lanes
{
  using V = __m512d;
  static constexpr int width = 8;
  static V load(const double* p) { return _mm512_loadu_pd(p); }
  static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
  static V broadcast(double x) { return _mm512_set1_pd(x); }
  static V loadFloats(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
  static void storeFloats(float* p, V v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
  static V single(V x) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(x)); }
  static __m512i bits(V x) { return _mm512_castpd_si512(x); }
  static __m512i signBit() { return _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull)); }
  static V abs(V x) { return _mm512_castsi512_pd(_mm512_andnot_si512(signBit(), bits(x))); }
  static V min(V x, V y) { return _mm512_min_pd(x, y); }
  static V copySign(V magnitude, V sign)
  {
    return _mm512_castsi512_pd(
      _mm512_or_si512(_mm512_andnot_si512(signBit(), bits(magnitude)), _mm512_and_si512(signBit(), bits(sign))));
  }
  static V powerOfTwo(V shifted)
  {
    const __m512i exponent = _mm512_add_epi64(bits(shifted), _mm512_set1_epi64(1023));
    return _mm512_castsi512_pd(_mm512_slli_epi64(exponent, 52));
  }
  static int differ(V x, V y) { return _mm512_cmp_pd_mask(x, y, _CMP_NEQ_UQ); }
  static int notANumber(V x) { return _mm512_cmp_pd_mask(x, x, _CMP_UNORD_Q); }
};

using Body = ShaperKernelBody<Avx512Lanes>;
} // namespace

const ShaperKernels kShaperKernelsAvx512 = Body::kernels(InstructionSet::avx512);
