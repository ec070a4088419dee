#!/usr/bin/env bash
# Times a scripted session through selvage-host: a 600 x 400 picture, a dozen keep and drop
# colours and one magic-brush stroke of 1000 drags (bench/make_brush_session.cpp). A script is
# replayed on its own clock, so its wall time should be about its CPU time. With a second host
# the two are timed side by side (hyperfine, from Debian's packages), e.g. before and after a
# change:
#   bench/scripted_session.sh build/release/host/selvage-host [OTHER/selvage-host]
# Prints each host's wall and CPU seconds for one run, and the hyperfine table.
set -euo pipefail
cd "$(dirname "$0")/.."
host=${1:-build/release/host/selvage-host}
other=${2:-}
maker=${SELVAGE_BENCH_DIR:-build/release/bench}/make_brush_session
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work" 600 400 1000

# One run of each host first, with its wall and CPU seconds (bash's time).
TIMEFORMAT='%R s wall, %U s user + %S s system'
for h in "$host" $other; do
  echo "$h:"
  time "$h" filter --image "$work/picture.png" --script "$work/session.txt" \
    --settings "$work/settings" --out "$work/layer.png" >/dev/null
done
if command -v hyperfine >/dev/null; then
  commands=()
  for h in "$host" $other; do
    commands+=("$h filter --image $work/picture.png --script $work/session.txt --settings $work/s --out $work/o.png")
  done
  hyperfine --warmup 1 --runs "${SELVAGE_BENCH_RUNS:-5}" "${commands[@]}"
fi
