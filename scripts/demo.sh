#!/usr/bin/env bash
# Builds the native plug-in and host and runs the plug-in on the bundled sample image.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build build/dev -j "${SELVAGE_JOBS:-2}" --target selvage_module selvage-host >/dev/null
host=build/dev/host/selvage-host
plugin=build/dev/plugin/libselvage.so
mkdir -p out/demo
echo "== the plug-ins in $plugin"
"$host" plugins --plugin "$plugin"
echo "== filter on samples/chelsea.png"
"$host" filter --plugin "$plugin" --image samples/chelsea.png --out out/demo/chelsea-filtered.png \
  --mask-out out/demo/chelsea-mask.png || echo "(the filter returned a non-zero result)"
