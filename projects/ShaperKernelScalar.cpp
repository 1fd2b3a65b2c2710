// The plain kernels, one double per operation (compiled without vectorisation).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ShaperKernelBody.h"

namespace
{
struct ScalarLanes
{
  using V = double;
  static constexpr int width = 1;
  static V load(const double* p) { return *p; }
  static void store(double* p, V v) { *p = v; }
  static V broadcast(double x) { return x; }
  static V loadFloats(const float* p) { return *p; }
  static void storeFloats(float* p, V v) { *p = static_cast<float>(v); }
  static V single(V x) { return static_cast<float>(x); }
  static V abs(V x) { return std::fabs(x); }
  static V min(V x, V y) { return y < x ? y : x; }
  static V copySign(V magnitude, V sign) { return std::copysign(magnitude, sign); }

  // 2^k for the k held in the low mantissa bits of a value rounded by
  // kRoundingShift: (k + 1023) placed in the exponent field.
  static V powerOfTwo(V shifted)
  {
    std::uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    bits = (bits + 1023u) << 52;
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
  }

  static int differ(V x, V y) { return x == y ? 0 : 1; }
  static int notANumber(V x) { return x != x ? 1 : 0; }
};

using Body = ShaperKernelBody<ScalarLanes>;
} // namespace

const ShaperKernels kShaperKernelsScalar = Body::kernels(InstructionSet::scalar);
