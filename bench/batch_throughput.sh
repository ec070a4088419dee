#!/usr/bin/env bash
# Times selvage-host batch on photos with trimaps (bench/make_batch_images.cpp), one job at a
# time and then JOBS at once, e.g. 24 images of 2 to 6 megapixels:
#   bench/batch_throughput.sh [COUNT [MIN_MP [MAX_MP [JOBS]]]]
# Prints, for each run, the images per second, the wall time and the largest resident memory
# of one process of the run (GNU time's figure: the peak of the largest child, not the sum of
# the children running side by side).
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-24} low=${2:-2} high=${3:-6} jobs=${4:-2}
host=${SELVAGE_HOST:-build/release/host/selvage-host}
maker=${SELVAGE_BENCH_DIR:-build/release/bench}/make_batch_images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/in" "$count" "$low" "$high"
printf 'area trimap {stem}_trimap.png\nkey down m\ncommand apply-to-all\ncommand apply\n' \
  >"$work/job.txt"
mkdir -p "$work/settings"
for j in 1 "$jobs"; do
  rm -rf "$work/out"
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$work/time.txt" "$host" batch --jobs "$j" --settings "$work/settings" \
    --script "$work/job.txt" --out-dir "$work/out" --report "$work/report-$j.jsonl" \
    "$work"/in/cat???.png >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt"; exit 1; }
  end=$(date +%s.%N)
  peak=$(awk -F': ' '/Maximum resident/ {print $2}' "$work/time.txt")
  awk -v n="$count" -v j="$j" -v s="$start" -v e="$end" -v k="$peak" 'BEGIN {
    printf "--jobs %s: %d images in %.1f s, %.3f images/s, largest process %.0f MiB\n",
      j, n, e - s, n / (e - s), k / 1024 }'
done
