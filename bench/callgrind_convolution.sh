#!/usr/bin/env bash
# Instructions per sample of the convolution benchmarks, counted by callgrind: a
# figure that does not move with the load of the machine. Counts only the timed
# runs (secondsToRun), so setup, the response's transform and JUCE's loading are
# left out. Valgrind has no AVX-512, so the avx512 entries are skipped.
# usage: bench/callgrind_convolution.sh <bench_convolution> [benchmark regex]
set -euo pipefail
bench="$1"
filter="${2:-^(convolution/(scalar|sse2|avx2)/|juceConvolution/)}"
frames=32768 # the benchmark's signal length
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
printf '%-40s %12s\n' benchmark instructions/sample
for name in $("$bench" --benchmark_list_tests=true --benchmark_filter="$filter"); do
  case "$name" in *avx512*) continue ;; esac
  log="$out/log"
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='*secondsToRun*' \
    "$bench" --benchmark_filter="^${name}\$" --benchmark_min_time=0.01 \
    --benchmark_out="$out/json" --benchmark_out_format=json >"$log" 2>&1
  collected=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log")
  iterations=$(sed -n 's/.*"iterations": \([0-9]*\).*/\1/p' "$out/json" | head -1)
  awk -v n="$name" -v c="$collected" -v i="$iterations" -v f="$frames" 'BEGIN { printf "%-40s %12.1f\n", n, c / (i * f) }'
done
