#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang) and runs the preferences fuzzer for
# a bounded time on a copy of the seed corpus, so the committed corpus is never changed, then the
# PNG decoder's fuzzer for half that time on copies of the PNG test fixtures.
# A crash, a sanitizer report, a unit slower than 10 s or more than 2 GB of memory fails.
#
# Usage: fuzz/run.sh [seconds]        (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target preferences_fuzzer png_fuzzer -j2

# fuzz NAME SECONDS SEEDS...: runs build/fuzz/fuzz/NAME on a copy of the seeds.
fuzz() {
    local name=$1 time=$2 work status=0
    shift 2
    work=$(mktemp -d)
    cp "$@" "$work/"
    echo "$name: seed corpus: $(ls "$work" | wc -l) files"
    SELVAGE_LANGUAGE=en "build/fuzz/fuzz/$name" -max_total_time="$time" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "$work" \
        >"$work.log" 2>&1 || status=$?
    grep -v -e '^#[0-9]' -e '^INFO:' -e '^"' -e 'NEW_FUNC' "$work.log" || true
    rm -f "$work.log"
    echo "$name: corpus after the run: $(ls "$work" | wc -l) files"
    if [ "$status" -ne 0 ]; then
        for crash in "$work"/crash-* "$work"/timeout-* "$work"/oom-* "$work"/leak-*; do
            [ -e "$crash" ] && { echo "failing input: $crash"; xxd "$crash" | head -20; }
        done
    fi
    rm -rf "$work"
    return "$status"
}

fuzz preferences_fuzzer "$seconds" fuzz/corpus/preferences/*
fuzz png_fuzzer "$((seconds / 2))" tests/fixtures/png/*.png
