#!/usr/bin/env bash
# Takes a picture of the running editor under Xvfb: the window with the fire
# sample loaded, the grid on, after two seconds of running. Writes
# docs/pyrelab-editor.png (or the path given) and prints it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-$root/docs/pyrelab-editor.png}
case "$out" in /*) ;; *) out=$root/$out ;; esac
mkdir -p "$(dirname "$out")" build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build/screenshot.configure.log
cmake --build build -j2 --target pyrelab-screenshot
# From build/, as the editor runs, so "../Data/Textures/" resolves.
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ./pyrelab/pyrelab-screenshot "$out" "$root/Data/ParticuleSystem/fire.part" 3
