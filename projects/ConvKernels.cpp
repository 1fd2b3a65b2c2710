#include "ConvKernels.h"

bool convKernelAvailable(ConvKernel kernel)
{
  switch (kernel)
  {
  case ConvKernel::avx512:
    return __builtin_cpu_supports("avx512f");
  case ConvKernel::avx2:
    return __builtin_cpu_supports("avx2");
  default:
    return true;
  }
}

const ConvKernels& convKernelsFor(ConvKernel requested, int size)
{
  const ConvKernels* const widestFirst[] = {&kConvKernelsAvx512, &kConvKernelsAvx2, &kConvKernelsSse2,
                                            &kConvKernelsScalar};
  bool reached = requested == ConvKernel::automatic;
  for (const ConvKernels* candidate : widestFirst)
  {
    reached = reached || candidate->kernel == requested;
    if (reached && size >= candidate->minimumSize && convKernelAvailable(candidate->kernel))
      return *candidate;
  }
  return kConvKernelsScalar;
}
