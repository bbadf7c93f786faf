#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, and runs every test:
#   1. the normal build: all unit, drawing and GUI tests (GUI under Xvfb);
#   2. the engine tests again with AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. every libFuzzer target for a short while on its seed corpus.
# Exits non-zero when anything fails. FUZZ_SECONDS overrides the fuzzing time.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

./scripts/install-deps.sh

jobs=2
fuzz_seconds=${FUZZ_SECONDS:-30}
status=0

echo "== build (normal)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.configure.log
cmake --build build -j"$jobs"
echo "== tests (normal)"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build --output-on-failure -j1 || status=1

echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON \
    -DKORVANE_BUILD_GUI=OFF -DKORVANE_BUILD_BENCH=OFF > build-asan.configure.log
cmake --build build-asan -j"$jobs"
echo "== tests (sanitizers)"
# Mesa's software renderer keeps some allocations until exit; its own leaks
# are suppressed, the engine's are not.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build-asan --output-on-failure -j1 || status=1

echo "== fuzz targets (${fuzz_seconds}s each)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVANE_FUZZ=ON -DKORVANE_BUILD_GUI=OFF -DKORVANE_BUILD_TESTS=OFF \
    -DKORVANE_BUILD_BENCH=OFF > build-fuzz.configure.log
cmake --build build-fuzz -j"$jobs" --target fuzz_all
mkdir -p build-fuzz/artifacts
while read -r target; do
    [ -n "$target" ] || continue
    seeds=$root/tests/fuzz/corpus/$target
    work=$(mktemp -d)
    echo "-- $target"
    # New inputs go to the scratch folder (first), never into the repository.
    if ! LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
        build-fuzz/tests/fuzz/"$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/artifacts/$target-" "$work" "$seeds" \
        > "build-fuzz/$target.log" 2>&1; then
        tail -40 "build-fuzz/$target.log"
        echo "fuzz target $target found a failure; input saved under build-fuzz/artifacts/"
        status=1
    else
        grep -E '^stat::number_of_executed_units' "build-fuzz/$target.log" || true
    fi
    rm -rf "$work"
done < build-fuzz/tests/fuzz/fuzz-targets.txt

if [ "$status" -eq 0 ]; then echo "== all tests passed"; else echo "== FAILURES (see above)"; fi
exit "$status"
