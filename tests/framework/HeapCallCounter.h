#pragma once

// Counts calls of the global operator new and operator delete. Linking
// HeapCallCounter.cpp into a program replaces every global allocation and
// deallocation function of that program with counting ones backed by malloc
// and free, so it belongs only in a test program of its own.
namespace heapcount
{
struct HeapCalls
{
  long allocations = 0;
  long frees = 0;
};

void StartCounting();
HeapCalls StopCounting();

// The heap calls that work makes; build everything work needs before the call.
template <class Work>
HeapCalls During(Work&& work)
{
  StartCounting();
  work();
  return StopCounting();
}
} // namespace heapcount
