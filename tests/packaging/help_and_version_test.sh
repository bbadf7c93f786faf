#!/bin/sh
# Every program answers --version with "NAME VERSION" and --help with its
# usage page, without a display (they print and exit before any window).
#   help_and_version_test.sh VERSION PROGRAM...
set -u
version=$1
shift
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for program in "$@"; do
    name=$(basename "$program")
    for args in "--version" "--help" "-h" "-style fusion --version"; do
        # shellcheck disable=SC2086 # the arguments are meant to split
        env -u DISPLAY -u WAYLAND_DISPLAY "$program" $args >"$scratch/out" 2>"$scratch/err"
        status=$?
        [ "$status" -eq 0 ] || fail "$name $args exits with $status"
        [ -s "$scratch/err" ] && fail "$name $args writes to standard error: $(cat "$scratch/err")"
        first=$(head -n 1 "$scratch/out")
        case "$args" in
        *--version)
            [ "$first" = "$name $version" ] || fail "$name $args says \"$first\", not \"$name $version\""
            grep -q "MIT licence" "$scratch/out" || fail "$name $args names no licence"
            ;;
        *)
            case "$first" in
            "Usage: $name "*) ;;
            *) fail "$name $args starts with \"$first\", not \"Usage: $name\"" ;;
            esac
            for heading in "Options:" "--version"; do
                grep -q -- "$heading" "$scratch/out" || fail "$name $args has no $heading"
            done
            # Fits an 80-column terminal.
            awk 'length($0) > 80 { exit 1 }' "$scratch/out" || fail "$name $args has lines over 80 columns"
            ;;
        esac
    done
    # A wrong option is refused with status 2, whether a display answers or
    # not (checked without one and with one that does not answer).
    for display in unset :9999; do
        if [ "$display" = unset ]; then
            env -u DISPLAY -u WAYLAND_DISPLAY "$program" --bogus >"$scratch/out" 2>"$scratch/err"
        else
            env -u WAYLAND_DISPLAY DISPLAY=$display "$program" --bogus \
                >"$scratch/out" 2>"$scratch/err"
        fi
        status=$?
        [ "$status" -eq 2 ] || fail "$name --bogus (display $display) exits with $status"
        grep -q -- "unknown option --bogus" "$scratch/err" ||
            fail "$name --bogus (display $display) says: $(cat "$scratch/err")"
        grep -q -- "--help" "$scratch/err" || fail "$name --bogus does not point to --help"
        [ -s "$scratch/out" ] && fail "$name --bogus writes to standard output"
    done
    echo "$name: checked"
done
[ "$failures" -eq 0 ]
