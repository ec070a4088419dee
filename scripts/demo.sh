#!/usr/bin/env bash
# Builds the native plug-in and our host, and runs the plug-ins on the bundled sample image:
# lists them, calls about and prepare, masks the cat with a scripted editing session (keep and
# drop colours sampled with the eyedroppers, the edge marked with the highlighters and painted
# with the magic brush, decontamination on), and traces the sample's selection into a work path
# (written as path records and as an SVG drawing).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build build/dev -j "${SELVAGE_JOBS:-2}" --target selvage_module selvage_host >/dev/null
host=build/dev/host/selvage-host
out=out/demo
mkdir -p "$out"

run() {
  echo "\$ selvage-host $*"
  "$host" "$@" || echo "(exit code $?)"
  echo
}

run plugins
run about --plugin select
run prepare --image samples/chelsea.png
run filter --image samples/chelsea.png --script samples/chelsea-session.txt \
  --out "$out/chelsea-layer.png" --mask-out "$out/chelsea-mask.png"
run workpath --image samples/chelsea.png --selection samples/chelsea-selection.png \
  --choke 50 --tolerance 30 --records "$out/chelsea-path.bin" --svg "$out/chelsea-path.svg"
echo "Output is in $out/"
