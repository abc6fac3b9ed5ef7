#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or the packages named on the command
# line; skips what is already installed.
set -euo pipefail

build_packages=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libbenchmark-dev
  libfftw3-dev
  qemu-user
  juce-modules-source fst-dev
  clang libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core
)
if [ $# -gt 0 ]; then
  packages=("$@")
else
  packages=("${build_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
