#!/usr/bin/env bash
# Our work-path trace next to potrace (a widely used bitmap tracer; Debian package `potrace`)
# on the same generated binary masks. A comparison for people, not part of the product.
#
#   bench/workpath_vs_potrace.sh [BUILD_FOLDER]      (default build/release)
#
# Builds workpath_compare with the release preset when the folder has none, then prints one
# table row per mask: our trace time per megapixel (median of 5, from memory, wall clock), our
# points at the default choke and tolerance, our largest deviation from the true outline in
# pixels, and potrace's wall time (best of 3, reading the PBM and writing SVG, default
# settings), node count and largest deviation measured the same way.
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build/release}
if ! command -v potrace >/dev/null; then
    echo "potrace is not installed (Debian: apt-get install potrace)" >&2
    exit 1
fi
if [[ ! -x "$build/bench/workpath_compare" ]]; then
    cmake --preset release -B "$build" >/dev/null
    cmake --build "$build" --target workpath_compare -j2 >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/workpath_compare" ours "$work" >"$work/ours.tsv"

milliseconds() { echo $(($(date +%s%N) / 1000000)); }

printf '%-7s %6s | %10s %7s %7s | %10s %10s %6s %7s\n' mask size "ours ms/MP" points "dev px" \
    "potrace ms" "ms/MP" nodes "dev px"
printf '%s\n' "--------------------------------------------------------------------------------"
while IFS=$'\t' read -r shape size megapixels ms msPerMp subpaths points deviation; do
    pbm="$work/${shape}_${size}.pbm"
    svg="$work/${shape}_${size}.svg"
    best=
    for _ in 1 2 3; do
        start=$(milliseconds)
        potrace -b svg -o "$svg" "$pbm"
        elapsed=$(($(milliseconds) - start))
        if [[ -z $best || $elapsed -lt $best ]]; then best=$elapsed; fi
    done
    peerPerMp=$(awk -v t="$best" -v m="$megapixels" 'BEGIN { printf "%.1f", t / m }')
    read -r nodes peerDeviation < <("$build/bench/workpath_compare" peer "$shape" "$size" "$svg")
    printf '%-7s %6s | %10s %7s %7s | %10s %10s %6s %7s\n' "$shape" "$size" "$msPerMp" "$points" \
        "$deviation" "$best" "$peerPerMp" "$nodes" "$peerDeviation"
done <"$work/ours.tsv"
