// The plain kernels, one float per operation (compiled without vectorisation).
#include "ConvKernelBody.h"

namespace
{
// Lanes of width one for ConvKernelBody, so each vector operation of the body is a single float
// operation and the scalar kernels run the same code as the wider sets.
struct ScalarLanes
{
  using V = float;
  static constexpr int width = 1;
  static V load(const float* p) { return *p; }
  static void store(float* p, V v) { *p = v; }
  static V zero() { return 0.0f; }
  static V broadcast(float x) { return x; }
};

using Body = ConvKernelBody<ScalarLanes, 4>;
} // namespace

// The table records InstructionSet::scalar, the entry that kernelsFor falls back to last.
const ConvKernels kConvKernelsScalar = Body::kernels(InstructionSet::scalar);

// Uses the scalar instantiation's own transform, so its results match the kernels' operations.
void fftScalar(float* re, float* im, const FftTableView& tables, bool inverse, float* scratch)
{
  Body::transform(re, im, tables, inverse, scratch);
}
