#pragma once

// The instruction sets that the kernels of the DSP blocks are compiled for.
// Every kernel of a block performs the same IEEE operations in the same order
// on every element, so all of them give the same bits; they differ only in how
// many elements one instruction handles. The shipped code runs on any x86-64
// processor (SSE2) and picks the wider ones where the processor has them.
enum class InstructionSet
{
  automatic, // the widest one this processor runs
  scalar,    // one element per operation
  sse2,
  avx2,
  avx512,
};

// Whether this processor (and its operating system) runs code for the set.
bool instructionSetAvailable(InstructionSet set);

// "automatic", "scalar", "sse2", "avx2" or "avx512".
const char* instructionSetName(InstructionSet set);

// The kernel table of the requested set, or of the next narrower one where
// this processor lacks it or `usable` refuses it; automatic starts from the
// widest. widestFirst lists a block's tables from AVX-512 down to scalar, each
// naming its set in `set`; the scalar one is always taken.
template <class Kernels, class Usable>
const Kernels& kernelsFor(InstructionSet requested, const Kernels* const (&widestFirst)[4], Usable usable)
{
  bool reached = requested == InstructionSet::automatic;
  for (const Kernels* candidate : widestFirst)
  {
    reached = reached || candidate->set == requested;
    if (reached && instructionSetAvailable(candidate->set) && usable(*candidate))
      return *candidate;
  }
  return *widestFirst[3];
}
