#!/usr/bin/env bash
# Installs what is missing, builds the Zentrel bundle and installs it into ~/.vst3, the per-user
# VST3 folder that Linux VST3 hosts search. For a system-wide install see README.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZENTREL_BUILD_DIR:-$root/build}"
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" ${ZENTREL_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)" --target Zentrel
cmake --install "$build" --component Zentrel-user
echo "Installed $HOME/.vst3/Zentrel.vst3"
