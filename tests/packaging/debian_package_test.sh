#!/bin/sh
# The Debian packages CPack makes from the install rules: korvane (the
# programs, their data and desktop files) and libkorvane-dev (the engine's
# CMake package). Checks their fields and declared dependencies, their
# contents, and that the programs in the package run.
#   debian_package_test.sh BUILD_DIR VERSION CPACK
set -u
build=$1
version=$2
cpack=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
started=$(date +%s)
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
echo "cpack -G DEB took $(($(date +%s) - started)) s"
arch=$(dpkg --print-architecture)
tools=$scratch/korvane_${version}_$arch.deb
dev=$scratch/libkorvane-dev_${version}_$arch.deb
for deb in "$tools" "$dev"; do
    [ -f "$deb" ] || { ls "$scratch"; echo "FAIL: no $(basename "$deb")"; exit 1; }
done

field() { dpkg-deb -f "$1" "$2"; }
# field checks: PACKAGE FIELD EXPECTED-PART...
expect() {
    deb=$1
    name=$2
    shift 2
    value=$(field "$deb" "$name")
    for part in "$@"; do
        case "$value" in
        *"$part"*) ;;
        *) fail "$(basename "$deb") $name has no \"$part\": $value" ;;
        esac
    done
}
expect "$tools" Package korvane
expect "$tools" Version "$version"
expect "$tools" Section graphics
expect "$tools" Maintainer "<" "@"
expect "$tools" Description "particle-effect editor"
# Found by dpkg-shlibdeps in the programs, and what they load at run time.
expect "$tools" Depends libqt6widgets6 libqt6opengl6 libglut3.12 libpng16-16 libgif7 libegl1 \
    libglu1 libx11-6 libstdc++6 qt6-qpa-plugins libegl-mesa0 libgl1-mesa-dri
expect "$dev" Package libkorvane-dev
expect "$dev" Section libdevel
expect "$dev" Depends freeglut3-dev libglu1-mesa-dev libgl-dev libx11-dev libpng-dev

dpkg-deb -c "$tools" | awk '{ print $6 }' >"$scratch/tools.list"
dpkg-deb -c "$dev" | awk '{ print $6 }' >"$scratch/dev.list"
for file in ./usr/bin/pyrelab ./usr/bin/pyrelab-render ./usr/bin/korvane-launcher \
    ./usr/share/korvane/Data/Textures/glow.bmp ./usr/share/korvane/Data/ParticuleSystem/fire.part \
    ./usr/share/applications/io.github.korvane.Pyrelab.desktop \
    ./usr/share/metainfo/io.github.korvane.Pyrelab.metainfo.xml \
    ./usr/share/mime/packages/korvane.xml ./usr/share/man/man1/pyrelab-render.1 \
    ./usr/share/icons/hicolor/256x256/apps/io.github.korvane.Pyrelab.png; do
    grep -qx "$file" "$scratch/tools.list" || fail "korvane has no $file"
done
for file in ./usr/lib/libkorvane.a ./usr/include/korvane/kvversion.h \
    ./usr/lib/cmake/Korvane/KorvaneConfig.cmake; do
    grep -qx "$file" "$scratch/dev.list" || fail "libkorvane-dev has no $file"
done
grep -q '^\./usr/\(include\|lib\)/' "$scratch/tools.list" && fail "korvane holds the engine's development files"
grep -q '^\./usr/bin/' "$scratch/dev.list" && fail "libkorvane-dev holds programs"

# The programs as packed (stripped) still run, and find the packed data.
dpkg-deb -x "$tools" "$scratch/root"
"$scratch/root/usr/bin/pyrelab-render" --version | head -n 1 | grep -qx "pyrelab-render $version" ||
    fail "the packed pyrelab-render does not run"
(cd "$scratch" && env -u KORVANE_DATA "$scratch/root/usr/bin/pyrelab-render" \
    "$scratch/root/usr/share/korvane/Data/ParticuleSystem/snow.part" --ticks 5 --size 32x32 \
    --out snow.png 2>"$scratch/render.err") || fail "the packed pyrelab-render cannot render"
[ -s "$scratch/render.err" ] && fail "the packed pyrelab-render complains: $(cat "$scratch/render.err")"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "the Debian packages are complete"
