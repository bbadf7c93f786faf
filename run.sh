#!/usr/bin/env bash
# Builds the particle editor and starts it. Without a display it says so and
# renders the default sample effect to a PNG with pyrelab-render instead,
# printing the picture's path.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
effect=$root/Data/ParticuleSystem/fire.part

./scripts/install-deps.sh

mkdir -p build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build/run.configure.log
cmake --build build -j2 --target pyrelab pyrelab-render

render_instead() {
    echo "No display to show the editor on: $1."
    out=$root/build/pyrelab-fire.png
    # From build/, as the editor runs: textures are found in ../Data/Textures/.
    (cd build && ./render/pyrelab-render "$effect" --ticks 60 --size 640x480 --out "$out" > /dev/null)
    echo "Rendered $(basename "$effect") without a display instead: $out"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    render_instead "DISPLAY is not set"
    exit 0
fi
# The editor reads its start texture from "../Data/Textures/twirl.bmp":
# build/ lies one level below the repository's root. It ends with 3 when the
# display does not answer.
status=0
(cd build && ./pyrelab/pyrelab) || status=$?
if [ "$status" -eq 3 ]; then
    render_instead "DISPLAY=${DISPLAY:-} does not answer"
    exit 0
fi
exit "$status"
