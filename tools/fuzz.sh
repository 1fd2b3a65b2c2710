#!/usr/bin/env bash
# Builds the state-restore fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; tests, benchmarks and host off) and runs it for ZENTREL_FUZZ_SECONDS
# (60 by default) from the seed corpus in fuzz/corpus. New inputs go to a corpus folder in the build
# folder, never into the repository; a failing input is kept in the build folder's fuzz-artifacts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZENTREL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${ZENTREL_FUZZ_SECONDS:-60}"
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZENTREL_FUZZ=ON \
  -DZENTREL_BUILD_TESTS=OFF -DZENTREL_BUILD_BENCH=OFF -DZENTREL_BUILD_HOST=OFF
cmake --build "$build" -j"$(nproc)" --target zentrel_state_fuzzer
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts"
"$build/fuzz/zentrel_state_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" "$build/fuzz-corpus" "$root/fuzz/corpus"
