#!/usr/bin/env bash
# Installs the Debian packages that building, testing and demonstrating Zentrel need.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-numpy python3-scipy
  juce-modules-source-data
  libfreetype-dev libx11-dev
  libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  zlib1g-dev libpng-dev libjpeg-dev libxrender-dev libxcomposite-dev
  sox espeak-ng
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
