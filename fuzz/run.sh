#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang) and runs each for a bounded time on
# a copy of its seed corpus (fuzz/corpus/<name>), so the committed corpus is never changed.
# A crash, a sanitizer report, a leak, a unit slower than 10 s or more than 2 GB of memory fails.
#
# Usage: fuzz/run.sh [seconds per fuzzer] [name...]   (default 20 s, every fuzzer)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    names=()
    for dir in fuzz/corpus/*/; do names+=("$(basename "$dir")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 $(printf -- '--target %s_fuzzer ' "${names[@]}")

status=0
for name in "${names[@]}"; do
    work=$(mktemp -d)
    cp fuzz/corpus/"$name"/* "$work/"
    echo "== $name: seed corpus $(ls "$work" | wc -l) files, $seconds s"
    run=0
    SELVAGE_LANGUAGE=en build/fuzz/fuzz/"$name"_fuzzer -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "$work" \
        >"$work.log" 2>&1 || run=$?
    grep -v -e '^#[0-9]' -e '^INFO:' -e '^"' -e 'NEW_FUNC' "$work.log" || true
    grep -E '^#[0-9]+.*DONE' "$work.log" || true
    rm -f "$work.log"
    if [ "$run" -ne 0 ]; then
        status=$run
        for crash in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
            [ -e "$crash" ] && { echo "failing input: $crash"; xxd "$crash" | head -20; }
        done
    else
        rm -rf "$work"
    fi
done
exit "$status"
