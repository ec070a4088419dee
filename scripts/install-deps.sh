#!/usr/bin/env bash
# Installs what building and testing Selvage needs on Debian 12 (run as root, or with sudo).
# Packages named on the command line replace the list (scripts/install-bench-deps.sh).
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ clang pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  libpixman-1-dev libstb-dev zlib1g-dev libz-mingw-w64-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine64 xvfb xauth x11-utils
  # A font with Chinese characters, for the Windows tier's session in Chinese.
  fonts-wqy-microhei
)
if [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: installed ${missing[*]}"
