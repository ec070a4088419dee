#!/usr/bin/env bash
# Installs what the benchmarks' side-by-side figures need beyond scripts/install-deps.sh on
# Debian 12: OpenCV's core and imgproc (run as root, or with sudo). Without them the benchmarks
# build without their OpenCV cases.
set -euo pipefail

packages=(libopencv-core-dev libopencv-imgproc-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-bench-deps: everything is installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-bench-deps: installed ${missing[*]}"
