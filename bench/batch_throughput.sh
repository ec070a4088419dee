#!/usr/bin/env bash
# Times selvage-host batch on photos with trimaps (bench/make_batch_images.cpp), one job at a
# time and then JOBS at once, e.g. 24 images of 2 to 6 megapixels:
#   bench/batch_throughput.sh [COUNT [MIN_MP [MAX_MP [JOBS]]]]
# Prints, for each run, the images per second, the wall time, the largest resident memory of
# one process of the run (GNU time's figure) and the peak of the sum over the processes running
# side by side (sampled from /proc every 0.2 s).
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
  # The sum of the resident memory of every process working in this folder, at its peak.
  echo 0 >"$work/sum.txt"
  ( peak=0; while :; do
      sum=0
      for p in /proc/[0-9]*; do
        grep -qs "$work" "$p/cmdline" 2>/dev/null || continue
        kb=$(awk '/^VmRSS/ {print $2}' "$p/status" 2>/dev/null); sum=$((sum + ${kb:-0}))
      done
      ((sum > peak)) && { peak=$sum; echo "$peak" >"$work/sum.txt"; }
      sleep 0.2
    done ) &
  sampler=$!
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$work/time.txt" "$host" batch --jobs "$j" --settings "$work/settings" \
    --script "$work/job.txt" --out-dir "$work/out" --report "$work/report-$j.jsonl" \
    "$work"/in/cat???.png >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt"; exit 1; }
  end=$(date +%s.%N)
  kill "$sampler"; wait "$sampler" 2>/dev/null || true
  peak=$(awk -F': ' '/Maximum resident/ {print $2}' "$work/time.txt")
  awk -v n="$count" -v j="$j" -v s="$start" -v e="$end" -v k="$peak" -v t="$(cat "$work/sum.txt")" 'BEGIN {
    printf "--jobs %s: %d images in %.1f s, %.3f images/s, largest process %.0f MiB, all at once %.0f MiB\n",
      j, n, e - s, n / (e - s), k / 1024, t / 1024 }'
done
