#!/usr/bin/env bash
# Builds the release preset's benchmarks (the target `benchmarks`: nothing else of the preset)
# and runs every benchmark program once, each case briefly, so that none of them stops building
# or running unnoticed. The times it prints are not measurements (see bench/README.md for
# those); the slowest cases (the largest colour lists, the areas of the two slowest operators)
# are left out. Exits non-zero when a program fails to build or to run.
#
#   scripts/bench.sh            SELVAGE_JOBS sets the build's jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${SELVAGE_JOBS:-2}

cmake --preset release >/dev/null
cmake --build build/release -j "$jobs" --target benchmarks

# The cases left out, per program (a negative Google Benchmark filter).
declare -A skip=(
  [keepdrop_bench]='-(colours:16|op:[34]/.*areas:1|Noisy/colours:4)'
)

list=build/release/bench/benchmarks.txt
programs=()
while IFS= read -r program; do
  [ -n "$program" ] && programs+=("$program")
done <"$list"
[ ${#programs[@]} -gt 0 ] || { echo "bench: $list lists no program" >&2; exit 1; }

# Google Benchmark from 1.8 on takes the time with its unit; 1.7 takes plain seconds.
min_time=0.01
if "${programs[0]}" --help | grep -q '<float>s'; then
  min_time=0.01s
fi

failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  start=$SECONDS
  arguments=(--benchmark_min_time="$min_time")
  if [ -n "${skip[$name]:-}" ]; then
    arguments+=(--benchmark_filter="${skip[$name]}")
  fi
  if output=$("$program" "${arguments[@]}" 2>&1); then
    echo "bench: $name ran $(grep -cE ' [0-9.]+ (ns|us|ms|s) ' <<<"$output") cases ($((SECONDS - start)) s)"
  else
    echo "bench: $name FAILED:"
    tail -n 20 <<<"$output"
    failed=1
  fi
done
exit $failed
