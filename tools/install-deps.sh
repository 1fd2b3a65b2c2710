#!/usr/bin/env bash
# Installs the Debian packages that building, testing and demonstrating Zentrel need. While another
# apt or dpkg holds the package manager's locks, it waits (up to ZENTREL_APT_WAIT seconds, default
# 900) instead of failing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-numpy python3-scipy python3-matplotlib
  juce-modules-source-data
  libfreetype-dev libx11-dev
  libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  zlib1g-dev libpng-dev libjpeg-dev libxrender-dev libxcomposite-dev
  sox espeak-ng
  libcairo2-dev fonts-roboto-unhinted libxtst-dev xvfb xauth xdotool
)
wait_seconds="${ZENTREL_APT_WAIT:-900}"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"

# apt-get with the wait: dpkg's lock through DPkg::Lock::Timeout; the package lists' lock, which
# `apt-get update` takes without any timeout, by trying again while the error names a held lock.
apt_get() {
  local deadline=$(( SECONDS + wait_seconds )) errors
  errors="$(mktemp)"
  until $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$wait_seconds" "$@" 2> "$errors"; do
    cat "$errors" >&2
    if ! grep -q "Could not get lock" "$errors" || (( SECONDS >= deadline )); then
      rm -f "$errors"
      return 1
    fi
    echo "install-deps: another package manager is running; waiting for it to finish" >&2
    sleep 5
  done
  cat "$errors" >&2
  rm -f "$errors"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi
