/*
 * Picks the convolution kernels: from the requested set downward, the first table this processor
 * runs whose minimumSize fits size.
 */
#include "ConvKernels.h"

const ConvKernels& convKernelsFor(InstructionSet requested, int size)
{
  // kernelsFor scans this order and returns index 3 (scalar) otherwise.
  static const ConvKernels* const widestFirst[] = {&kConvKernelsAvx512, &kConvKernelsAvx2, &kConvKernelsSse2,
                                                   &kConvKernelsScalar};
  return kernelsFor(requested, widestFirst, [size](const ConvKernels& k) { return size >= k.minimumSize; });
}
