#!/usr/bin/env bash
# Builds the presets and runs every suite: the native tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (the pointer sampler's under ThreadSanitizer), the checks of the
# Windows DLLs, the Windows tier under Wine, the 32-bit x86 build of the host and the plug-in's
# tests under qemu-i386, every benchmark once briefly (release), and a short fuzzing run. Prints
# one line per stage; exits non-zero when any stage fails.
#
# The plain debug build (the dev preset) is not built here: it compiles the same sources with
# the same compiler and would run the same tests with less checking.
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=${SELVAGE_JOBS:-2}
status=0
summary=()

# report NAME START OK LOG: the stage's line (and the end of its log when it failed).
report() {
  local name=$1 start=$2 ok=$3 log=$4
  if [ "$ok" = yes ]; then
    summary+=("PASS  $name ($((SECONDS - start)) s)")
    echo "PASS  $name ($((SECONDS - start)) s)"
  else
    summary+=("FAIL  $name ($((SECONDS - start)) s)")
    echo "FAIL  $name ($((SECONDS - start)) s) -- last lines:"
    tail -n 60 "$log"
    status=1
  fi
  rm -f "$log"
}

stage() {
  local name=$1
  shift
  local start=$SECONDS log ok=no
  log=$(mktemp)
  "$@" >"$log" 2>&1 && ok=yes
  report "$name" "$start" "$ok" "$log"
}

# start_stage NAME COMMAND...: a stage that runs in the background while the next ones run;
# finish_stages waits for them and prints their lines (the time is until each was seen done).
background=()
start_stage() {
  local name=$1 log
  shift
  log=$(mktemp)
  "$@" >"$log" 2>&1 &
  background+=("$!|$SECONDS|$log|$name")
}
finish_stages() {
  local entry pid start log name ok
  for entry in "${background[@]}"; do
    IFS='|' read -r pid start log name <<<"$entry"
    ok=no
    wait "$pid" && ok=yes
    report "$name" "$start" "$ok" "$log"
  done
  background=()
}

# build PRESET [TARGET...]: every target of the preset, or only those named.
build() {
  local preset=$1
  shift
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --preset "$preset" >/dev/null && cmake --build "build/$preset" -j "$jobs" "${targets[@]}"
}

ctest_preset() {
  ctest --test-dir "build/$1" -j "$jobs" --output-on-failure
}

# The check of the floors first proves on a copy of the tree that it catches every kind of
# include that reaches where it may not, then checks the tree itself.
stage "folder check catches planted faults" scripts/check_layers_test.sh
stage "folder layers (layers.txt)" scripts/check_layers.sh
# The 32-bit build ships only the plug-in; our host and its tools are 64-bit.
stage "build win32 (Selvage.8bf)" build win32 selvage_dll
stage "build win64 (Selvage64.8bf, selvage-host.exe)" build win64
stage "build asan" build asan
stage "tests asan" ctest_preset asan
# Threads meet in the pointer sampler and in the piece passes that spread image work over the
# processors (the pass itself, the operator pass, the magic actions, the blur and the choke):
# their tests run under ThreadSanitizer.
tsan_tests=(sampler_tests piece_pass_tests engine_tests action_tests tools_tests)
stage "build tsan (threads)" sh -c 'cmake --preset tsan >/dev/null && cmake --build build/tsan -j "$0" --target "$@"' "$jobs" "${tsan_tests[@]}"
stage "tests tsan (threads)" ctest --test-dir build/tsan --output-on-failure \
  -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
# The shipped Selvage.8bf is 32-bit code that never runs here: the same source with 4-byte
# pointers and the 32-bit record layouts is built for i386 Linux and run under qemu-i386. Only
# the host, the records and the images, the view geometry (whose rounding x87 arithmetic once
# changed), and the plug-in driven through its entry points and sessions are built, to keep the
# emulated stage short.
i386_tests=(hostapi_tests host_tests image_tests hostdoc_tests framework_tests entry_tests plugin_tests
  application_tests)
# scripts/install-i386.sh installs what is missing and registers qemu-i386; where that cannot be
# done (no root, no binfmt_misc) both stages are skipped with its reason.
i386_log=$(mktemp)
i386_start=$SECONDS
if bash scripts/install-i386.sh >"$i386_log" 2>&1; then
  summary+=("PASS  install i386 ($((SECONDS - i386_start)) s)")
  echo "PASS  install i386 ($((SECONDS - i386_start)) s)"
  stage "build i386 (native, -m32)" build i386 selvage_host "${i386_tests[@]}"
  # The allocation fault sweeps start our host once per allocation, minutes of emulated process
  # start-ups for nothing 32-bit (dev and asan run them); every other test runs.
  stage "tests i386 (qemu-i386)" env GTEST_FILTER='-FaultSweep.*AtEveryAllocation' \
    ctest --test-dir build/i386 -j "$jobs" --output-on-failure \
    -R "^($(IFS='|'; echo "${i386_tests[*]}"))\$"
elif skipped=$(grep '^SKIP i386:' "$i386_log"); then
  summary+=("$skipped")
  echo "$skipped"
else
  summary+=("FAIL  install i386 (scripts/install-i386.sh)")
  echo "FAIL  install i386 (scripts/install-i386.sh) -- last lines:"
  tail -n 60 "$i386_log"
  status=1
fi
rm -f "$i386_log"
# The benchmarks build in the release preset and each runs once briefly, so that they cannot rot.
stage "benchmarks (release, each run once briefly)" scripts/bench.sh
# The Windows tier mostly waits for Wine and its windows: the fuzzer runs meanwhile.
if [ -x tests/windows/wine_tier.sh ]; then
  start_stage "windows tier (wine64)" env SELVAGE_NATIVE_HOST=build/asan/host/selvage-host \
    tests/windows/wine_tier.sh
fi
if [ -x fuzz/run.sh ]; then
  stage "fuzz (every reader of outside input, 20 s each)" fuzz/run.sh 20
fi
finish_stages

echo
printf '%s\n' "${summary[@]}"
exit $status
