#!/usr/bin/env bash
# Installs what the benchmarks' side-by-side figures need beyond scripts/install-deps.sh on
# Debian 12: OpenCV's core and imgproc, and hyperfine (run as root, or with sudo). Without OpenCV
# the benchmarks build without their OpenCV cases.
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" libopencv-core-dev libopencv-imgproc-dev hyperfine
