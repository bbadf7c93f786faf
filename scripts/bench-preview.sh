#!/bin/sh
# Holds the editor's preview against the headless renderer, effect by
# effect, the two run one after the other so that both meet the same load.
# Prints a Markdown table: the editor's frames per second (and the internal
# resolution it ended at), the renderer's ticks per second, their ratio and
# the 1-minute load when the pair ended.
#
#   scripts/bench-preview.sh [BUILD_DIR] [ROUNDS] [EFFECT.part]...
#
# Needs a display (Xvfb will do). Without effects: the samples and the
# heavy effect in bench/effects/.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-2}
[ $# -ge 2 ] && shift 2 || shift $#
if [ $# -eq 0 ]; then
    set -- "$here"/Data/ParticuleSystem/*.part "$here"/bench/effects/heavy.part
fi
size=730x650
[ -n "${DISPLAY:-}" ] || { echo "bench-preview: no DISPLAY (start Xvfb first)" >&2; exit 2; }
editor=$build/pyrelab/pyrelab
renderer=$build/render/pyrelab-render
for program in "$editor" "$renderer"; do
    [ -x "$program" ] || { echo "bench-preview: $program is not built" >&2; exit 2; }
done

echo "| effect | round | editor fps (res) | renderer ticks/s | editor / renderer | load |"
echo "|---|---:|---:|---:|---:|---:|"
round=1
while [ "$round" -le "$rounds" ]; do
    for effect in "$@"; do
        name=$(basename "$effect" .part)
        # A window that could not start under load is tried once more.
        out=$("$editor" --bench "$effect" --size "$size" --seconds 4 2>&1 || true)
        case $out in
            *"frames per second:"*) ;;
            *) out=$("$editor" --bench "$effect" --size "$size" --seconds 4 2>&1 || true) ;;
        esac
        fps=$(printf '%s\n' "$out" | sed -n 's/^frames per second: *//p')
        res=$(printf '%s\n' "$out" | sed -n 's/^resolution: *reduced to \(1\/[0-9]*\).*/\1/p')
        [ -n "$res" ] || res=full
        [ -n "$fps" ] || printf '%s\n' "$out" | grep '^pyrelab:' >&2 || true
        ticks=$("$renderer" "$effect" --bench --ticks 150 --size "$size" 2>/dev/null |
                sed -n 's/^ticks per second: *//p')
        load=$(cut -d' ' -f1 /proc/loadavg)
        if [ -n "$fps" ] && [ -n "$ticks" ]; then
            ratio=$(awk -v a="$fps" -v b="$ticks" 'BEGIN { printf "%.2f", a / b }')
        else
            ratio=-
        fi
        echo "| $name | $round | ${fps:--} ($res) | ${ticks:--} | $ratio | $load |"
    done
    round=$((round + 1))
done
