/*
 * Tells whether this processor runs each instruction set, using the compiler's CPU feature query,
 * and gives each set its printable name.
 */
#include "InstructionSet.h"

bool instructionSetAvailable(InstructionSet set)
{
  switch (set)
  {
  case InstructionSet::avx512:
    // Only the AVX-512 foundation subset is checked.
    return __builtin_cpu_supports("avx512f");
  case InstructionSet::avx2:
    return __builtin_cpu_supports("avx2");
  // Scalar, SSE2 and automatic count as present on every x86-64 processor.
  default:
    return true;
  }
}

const char* instructionSetName(InstructionSet set)
{
  switch (set)
  {
  case InstructionSet::scalar:
    return "scalar";
  case InstructionSet::sse2:
    return "sse2";
  case InstructionSet::avx2:
    return "avx2";
  case InstructionSet::avx512:
    return "avx512";
  default:
    return "automatic";
  }
}
