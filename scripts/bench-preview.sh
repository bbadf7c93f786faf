#!/bin/sh
# Holds the editor's preview against the headless renderer, effect by
# effect, the two run one after the other so that both meet the same load.
# Prints a Markdown table of every pair: the editor's frames per second (and
# the internal resolution it ended at), the renderer's ticks per second,
# their ratio and the 1-minute load when the pair ended; then, with more than
# one round, a table of each effect's medians. A shared machine's speed
# drifts by half within minutes: the ratio of one pair, taken close
# together, is the figure to trust, and the median of several the one to quote.
#
# The editor settles for a second, then counts frames for four; the renderer
# draws as many ticks as the editor drew in those five seconds (150 at
# least, 3000 at most), so both see an effect that has grown to the same
# number of particles.
#
#   scripts/bench-preview.sh [BUILD_DIR] [ROUNDS] [EFFECT.part]...
#
# Needs a display (Xvfb will do). Without effects: the samples that loop and
# the heavy effect in bench/effects/.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-3}
[ $# -ge 2 ] && shift 2 || shift $#
if [ $# -eq 0 ]; then
    # One-shots are left out: the editor plays them again each time they
    # end, while the renderer goes on drawing the empty frames after the end.
    for effect in "$here"/Data/ParticuleSystem/*.part; do
        grep -q '<Loop>0<#Loop>' "$effect" || set -- "$@" "$effect"
    done
    set -- "$@" "$here"/bench/effects/heavy.part
fi
size=730x650
[ -n "${DISPLAY:-}" ] || { echo "bench-preview: no DISPLAY (start Xvfb first)" >&2; exit 2; }
editor=$build/pyrelab/pyrelab
renderer=$build/render/pyrelab-render
for program in "$editor" "$renderer"; do
    [ -x "$program" ] || { echo "bench-preview: $program is not built" >&2; exit 2; }
done
pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT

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
        ticks=$(awk -v f="${fps:-0}" 'BEGIN { t = int(f * 5); print t < 150 ? 150 : (t > 3000 ? 3000 : t) }')
        rate=$("$renderer" "$effect" --bench --ticks "$ticks" --size "$size" 2>/dev/null |
               sed -n 's/^ticks per second: *//p')
        load=$(cut -d' ' -f1 /proc/loadavg)
        if [ -n "$fps" ] && [ -n "$rate" ]; then
            ratio=$(awk -v a="$fps" -v b="$rate" 'BEGIN { printf "%.2f", a / b }')
            echo "$name $res $fps $rate $ratio $load" >>"$pairs"
        else
            ratio=-
        fi
        echo "| $name | $round | ${fps:--} ($res) | ${rate:--} | $ratio | $load |"
    done
    round=$((round + 1))
done

[ "$rounds" -gt 1 ] || exit 0
echo
echo "| effect | pairs | editor fps, median (res) | renderer ticks/s, median | editor / renderer, median (range) | load (range) |"
echo "|---|---:|---:|---:|---:|---:|"
for effect in "$@"; do
    name=$(basename "$effect" .part)
    awk -v n="$name" '$1 == n' "$pairs" | sort -k5,5n | awk '
        function median(a, k) { return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 }
        {
            k++; ratio[k] = $5; res = $2
            fps[k] = $3; rate[k] = $4; load[k] = $6
        }
        END {
            if (k == 0) exit
            # Medians of each column on its own.
            for (i = 1; i <= k; i++) { f[i] = fps[i]; r[i] = rate[i]; l[i] = load[i] }
            asort_n(f, k); asort_n(r, k); asort_n(l, k)
            printf "| %s | %d | %.1f (%s) | %.1f | %.2f (%.2f to %.2f) | %s to %s |\n",
                name, k, median(f, k), res, median(r, k), median(ratio, k), ratio[1], ratio[k], l[1], l[k]
        }
        function asort_n(a, k,    i, j, t) {
            for (i = 2; i <= k; i++)
                for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        }' name="$name"
done
