#!/usr/bin/env bash
# Builds the tests that touch threads with ThreadSanitizer (host and benchmarks off) and runs them:
# the framework core and the plug-in core, the VST3 layer, Zentrel on the VST3 base and its bundle,
# and the two-thread test. Any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZENTREL_TSAN_BUILD_DIR:-$root/build-tsan}"
tests=(framework_core_test plugin_core_test vst3_plugin_base_test vst3_zentrel_test vst3_zentrel_bundle_test
       vst3_zentrel_threads_test)
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DZENTREL_SANITIZE_THREAD=ON -DZENTREL_BUILD_BENCH=OFF -DZENTREL_BUILD_HOST=OFF
cmake --build "$build" -j"$(nproc)" --target "${tests[@]}"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
for test in "${tests[@]}"; do
  program="$(find "$build/tests" -name "$test" -type f -perm -u+x | head -n 1)"
  echo "== $test"
  "$program" --gtest_brief=1
done
