#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, and runs every test:
#   1. the normal build: all unit, drawing and GUI tests (GUI under Xvfb);
#   2. the engine tests again with AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. every libFuzzer target for a short while on its seed corpus.
# Exits non-zero when anything fails. FUZZ_SECONDS overrides the fuzzing time.
# Prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

jobs=2
fuzz_seconds=${FUZZ_SECONDS:-30}
status=0

# How long each stage took, printed at the end (also when a stage fails).
timings=()
stage=""
stage_started=0
begin_stage() {
    end_stage
    stage=$1
    stage_started=$SECONDS
    echo "== $stage"
}
end_stage() {
    [ -n "$stage" ] || return 0
    timings+=("$(printf '%5ds  %s' $((SECONDS - stage_started)) "$stage")")
    stage=""
}

# The tests that need a display get a private X server. Xvfb picks a free
# display number itself and writes it to the descriptor given with
# -displayfd, so two servers started at the same moment never take the same
# one (xvfb-run -a guesses a number from lock files and can race). Without
# -auth and listening on no TCP port, the server takes local clients without
# xauth.
xvfb_pid=""
stop_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}
start_display() {
    local dir display
    dir=$(mktemp -d)
    mkfifo "$dir/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/displayfd" \
        >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # The fifo gives the number once the server listens; end of file when it died.
    if ! read -r -t 60 display < "$dir/displayfd" || [ -z "$display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        rm -rf "$dir"
        stop_display
        return 1
    fi
    rm -rf "$dir"
    export DISPLAY=":$display"
}
# Runs a command with a fresh display, which goes when the command ends.
with_display() {
    local result=0
    start_display || return 1
    "$@" || result=$?
    stop_display
    return "$result"
}
finish() {
    local code=$?
    stop_display
    end_stage
    if [ "${#timings[@]}" -gt 0 ]; then
        echo "== time per stage"
        printf '%s\n' "${timings[@]}"
    fi
    exit "$code"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

begin_stage "install"
./scripts/install-deps.sh

begin_stage "build (normal)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.configure.log
cmake --build build -j"$jobs"
begin_stage "tests (normal)"
with_display ctest --test-dir build --output-on-failure -j1 || status=1

begin_stage "build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON \
    -DKORVANE_BUILD_GUI=OFF -DKORVANE_BUILD_BENCH=OFF > build-asan.configure.log
cmake --build build-asan -j"$jobs"
begin_stage "tests (sanitizers)"
# Mesa's software renderer keeps some allocations until exit; its own leaks
# are suppressed, the engine's are not.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
    with_display ctest --test-dir build-asan --output-on-failure -j1 || status=1

begin_stage "fuzz targets (${fuzz_seconds}s each)"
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

end_stage
if [ "$status" -eq 0 ]; then echo "== all tests passed"; else echo "== FAILURES (see above)"; fi
exit "$status"
