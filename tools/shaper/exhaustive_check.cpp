// zentrel-shaper-exhaustive-check: runs every one of the 2^32 float values through the
// waveshaper's kernels of each instruction set this processor has, and compares bit for bit:
//   the tangent kernels with ZTLHARM::tangent (tanh in double, rounded once: what the shaper
//     has always used),
//   the same with glibc's tanhf (std::tanh(float)), with the shaper's odd-symmetric rule, for
//     information: the shaper does not use tanhf, and the differences are tanhf's,
//   the shape kernels, each value widened to double as the input sample at the chain's drive,
//     with ZTLHARM::shapeSample (the shaper's per-sample definition).
// Prints the mismatches of each comparison (with the first few values) and the time taken.
// Exits with 1 when a kernel differs from the shaper's own definition.
// usage: zentrel-shaper-exhaustive-check [threads]
#include "ZTLHARM.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double kDrive = 0.095; // the chain's drive
constexpr std::uint64_t kAllInputs = std::uint64_t(1) << 32;
constexpr int kChunk = 1 << 16;
constexpr int kExamples = 4;

const InstructionSet kSets[] = {InstructionSet::scalar, InstructionSet::sse2, InstructionSet::avx2,
                                InstructionSet::avx512};

template <class T>
std::uint64_t bitsOf(T x)
{
  if constexpr (sizeof(T) == 4)
  {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
  }
  else
  {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
  }
}

float floatOf(std::uint32_t bits)
{
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

float glibcTangent(float a) { return a > 0.0f ? std::tanh(a) : -std::tanh(-a); }

// Mismatches of one comparison, with the first few inputs that show them.
struct Tally
{
  std::atomic<std::uint64_t> count{0};
  std::mutex lock;
  std::vector<std::string> examples;

  void note(std::uint32_t inputBits, std::uint64_t got, std::uint64_t expected)
  {
    if (count.fetch_add(1) >= kExamples)
      return;
    char line[128];
    std::snprintf(line, sizeof line, "input %08" PRIx32 " (%.9g): %" PRIx64 " where %" PRIx64, inputBits,
                  static_cast<double>(floatOf(inputBits)), got, expected);
    std::lock_guard<std::mutex> guard(lock);
    examples.emplace_back(line);
  }

  void print(const char* what) const
  {
    std::printf("  %-46s %" PRIu64 " mismatches\n", what, count.load());
    for (const std::string& example : examples)
      std::printf("      %s\n", example.c_str());
  }
};

struct Check
{
  const ShaperKernels* kernels;
  Tally tangent;
  Tally tangentVsTanhf;
  Tally shape;
};

// The buffers of one thread, and the comparisons of one chunk of consecutive inputs.
struct Worker
{
  std::vector<float> a = std::vector<float>(kChunk);
  std::vector<float> t = std::vector<float>(kChunk);
  std::vector<double> samples = std::vector<double>(kChunk);
  std::vector<float> plainTangent = std::vector<float>(kChunk);
  std::vector<float> tanhfTangent = std::vector<float>(kChunk);
  std::vector<double> plainShape = std::vector<double>(kChunk);

  void check(std::uint64_t first, std::deque<Check>& checks)
  {
    for (int i = 0; i < kChunk; ++i)
    {
      a[i] = floatOf(static_cast<std::uint32_t>(first + i));
      plainTangent[i] = ZTLHARM::tangent(a[i]);
      tanhfTangent[i] = glibcTangent(a[i]);
      plainShape[i] = ZTLHARM::shapeSample(static_cast<double>(a[i]), kDrive);
    }
    for (Check& check : checks)
    {
      check.kernels->tangent(a.data(), t.data(), kChunk);
      for (int i = 0; i < kChunk; ++i)
        samples[i] = static_cast<double>(a[i]);
      check.kernels->shape(samples.data(), kChunk, kDrive);
      for (int i = 0; i < kChunk; ++i)
      {
        const std::uint32_t input = static_cast<std::uint32_t>(first + i);
        if (bitsOf(t[i]) != bitsOf(plainTangent[i]))
          check.tangent.note(input, bitsOf(t[i]), bitsOf(plainTangent[i]));
        if (bitsOf(t[i]) != bitsOf(tanhfTangent[i]))
          check.tangentVsTanhf.note(input, bitsOf(t[i]), bitsOf(tanhfTangent[i]));
        if (bitsOf(samples[i]) != bitsOf(plainShape[i]))
          check.shape.note(input, bitsOf(samples[i]), bitsOf(plainShape[i]));
      }
    }
  }
};
} // namespace

int main(int argc, char** argv)
{
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                    : std::max(1u, std::thread::hardware_concurrency());
  std::deque<Check> checks; // tallies hold atomics: they stay where they are built
  for (InstructionSet set : kSets)
    if (instructionSetAvailable(set))
    {
      checks.emplace_back();
      checks.back().kernels = &shaperKernelsFor(set);
    }

  std::printf("All %" PRIu64 " float inputs, %u threads, kernels:", kAllInputs, threads);
  for (const Check& check : checks)
    std::printf(" %s", instructionSetName(check.kernels->set));
  std::printf("\n");
  std::fflush(stdout);

  const auto start = std::chrono::steady_clock::now();
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < threads; ++w)
    workers.emplace_back([&] {
      Worker worker;
      for (std::uint64_t first = next.fetch_add(kChunk); first < kAllInputs; first = next.fetch_add(kChunk))
        worker.check(first, checks);
    });
  for (std::thread& worker : workers)
    worker.join();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  bool equal = true;
  for (const Check& check : checks)
  {
    std::printf("%s:\n", instructionSetName(check.kernels->set));
    check.tangent.print("tangent vs ZTLHARM::tangent");
    check.tangentVsTanhf.print("tangent vs glibc tanhf (information)");
    check.shape.print("shape vs ZTLHARM::shapeSample (drive 0.095)");
    equal = equal && check.tangent.count == 0 && check.shape.count == 0;
  }
  std::printf("%.1f s; %s\n", elapsed.count(), equal ? "every kernel gives the shaper's bits" : "KERNELS DIFFER");
  return equal ? 0 : 1;
}
