#include "InstructionSet.h"

bool instructionSetAvailable(InstructionSet set)
{
  switch (set)
  {
  case InstructionSet::avx512:
    return __builtin_cpu_supports("avx512f");
  case InstructionSet::avx2:
    return __builtin_cpu_supports("avx2");
  default:
    return true;
  }
}
