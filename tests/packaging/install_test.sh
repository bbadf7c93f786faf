#!/bin/sh
# The install as a user or a package gets it. Installs the build into a
# staging folder (DESTDIR) and checks, step by step:
#   - the layout: programs, data, icons, desktop files, manual pages, the
#     engine's headers, library and CMake package, nothing outside usr/;
#   - the installed pyrelab-render, run from an unrelated folder with no
#     KORVANE_DATA and no ../Data, finds the installed data: its picture of
#     an installed sample is textured (the same as with the texture given
#     explicitly, unlike the picture without the texture);
#   - the desktop entries (desktop-file-validate), the AppStream data
#     (appstreamcli validate --no-net) and the MIME type (xmllint; and with
#     shared-mime-info's database and gio, that the first line decides and
#     a browser's partial download named *.part is not claimed);
#   - examples/particles builds against the staged engine package and runs
#     briefly in a GLUT window on the test's display.
# Prints how long each step took.
#   install_test.sh SOURCE_DIR BUILD_DIR VERSION CMAKE
set -u
src=$1
build=$2
version=$3
cmake=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
stage=$scratch/stage
usr=$stage/usr
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
step_name=""
step_started=0
step() {
    end_step
    step_name=$1
    step_started=$(date +%s)
    echo "== $step_name"
}
end_step() {
    [ -n "$step_name" ] && echo "   ($(($(date +%s) - step_started)) s)"
    step_name=""
}
# The first "content-type:" gio gives a file, with the staged MIME database.
content_type() {
    XDG_DATA_HOME=$usr/share XDG_DATA_DIRS=/usr/share gio info -a standard::content-type "$1" \
        2>/dev/null | sed -n 's/^ *standard::content-type: //p'
}

step "cmake --install into a staging folder"
if ! DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

step "the installed layout"
programs="pyrelab pyrelab-render korvane-launcher"
for program in $programs; do
    [ -x "$usr/bin/$program" ] || fail "no program bin/$program"
    page=$usr/share/man/man1/$program.1
    if [ ! -f "$page" ]; then
        fail "no manual page for $program"
    else
        # Made from the program's own --help and --version.
        grep -q "^\.TH $(echo "$program" | tr a-z A-Z) \"1\" .*\"$program $version\"" "$page" ||
            fail "$program.1 is not the page of $program $version"
        grep -q '^\.SH OPTIONS' "$page" || fail "$program.1 has no OPTIONS"
        grep -q 'version' "$page" || fail "$program.1 does not list --version"
        # SEE ALSO names the other pages, never the page itself.
        sed -n '/^\.SH "SEE ALSO"/,$p' "$page" |
            grep -qF ".BR $(printf '%s' "$program" | sed 's/-/\\-/g') (1)" &&
            fail "$program.1 lists itself under SEE ALSO"
    fi
done
for file in share/korvane/Data/Textures/glow.bmp share/korvane/Data/Textures/twirl.bmp \
    share/korvane/Data/Textures/flame.png \
    share/korvane/Data/ParticuleSystem/fire.part share/korvane/Data/ParticuleSystem/snow.part \
    share/applications/io.github.korvane.Pyrelab.desktop \
    share/applications/io.github.korvane.KorvaneLauncher.desktop \
    share/metainfo/io.github.korvane.Pyrelab.metainfo.xml share/mime/packages/korvane.xml \
    share/doc/korvane/LICENSE share/doc/korvane/part-format.md \
    include/korvane/kvversion.h include/korvane/object/kvcsystemeparticule.h \
    include/korvane/tools/kvdatafolder.h lib/libkorvane.a lib/cmake/Korvane/KorvaneConfig.cmake \
    lib/cmake/Korvane/KorvaneConfigVersion.cmake lib/cmake/Korvane/KorvaneTargets.cmake; do
    [ -f "$usr/$file" ] || fail "not installed: $file"
done
for size in 16 32 48 64 128 256; do
    for app in Pyrelab KorvaneLauncher; do
        icon=$usr/share/icons/hicolor/${size}x$size/apps/io.github.korvane.$app.png
        file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
            fail "icon $icon: $(file -b "$icon" 2>&1)"
    done
done
outside=$(find "$stage" -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside usr/: $outside"
# A package must not lead back into the tree it was built in.
if grep -rq -e "$src" -e "$build" "$usr/lib/cmake"; then
    fail "the CMake package names the source or build tree: $(grep -rl -e "$src" -e "$build" "$usr/lib/cmake")"
fi

step "installed pyrelab-render from an unrelated folder"
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere/alone" "$elsewhere/bare/Textures"
sample=$usr/share/korvane/Data/ParticuleSystem/fire.part
# A copy of the sample with no Textures folder beside it: only the data
# folder can give it its texture.
cp "$sample" "$elsewhere/alone/fire.part"
render() {  # render NAME ARGS...: a picture from the unrelated folder
    name=$1
    shift
    (cd "$elsewhere" && env -u KORVANE_DATA "$usr/bin/pyrelab-render" "$@" --seed 7 --ticks 40 \
        --size 96x96 --out "$name.png" 2>"$name.err")
    echo $?
}
[ "$(render installed "$sample")" = 0 ] || fail "pyrelab-render on the installed sample: $(cat "$elsewhere/installed.err")"
[ "$(render copy alone/fire.part)" = 0 ] || fail "pyrelab-render on a copy: $(cat "$elsewhere/copy.err")"
[ "$(render explicit alone/fire.part --data "$usr/share/korvane/Data")" = 0 ] ||
    fail "pyrelab-render with --data: $(cat "$elsewhere/explicit.err")"
[ "$(render untextured alone/fire.part --data bare)" = 0 ] || fail "pyrelab-render without the texture"
for name in installed copy explicit; do
    [ -s "$elsewhere/$name.err" ] && fail "pyrelab-render ($name) complains: $(cat "$elsewhere/$name.err")"
done
grep -q "warning: .*flame" "$elsewhere/untextured.err" ||
    fail "no warning for the missing texture: $(cat "$elsewhere/untextured.err")"
cmp -s "$elsewhere/copy.png" "$elsewhere/explicit.png" ||
    fail "the installed data folder was not found: the picture differs from the one with --data"
cmp -s "$elsewhere/installed.png" "$elsewhere/explicit.png" ||
    fail "the installed sample's picture differs from the one with --data"
cmp -s "$elsewhere/copy.png" "$elsewhere/untextured.png" &&
    fail "the picture is the same with and without the texture"

step "desktop entries, AppStream data, MIME type"
for desktop in "$usr"/share/applications/*.desktop; do
    desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -x "$usr/bin/$exec" ] || fail "$desktop starts $exec, which is not installed"
    [ -f "$usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "$desktop shows icon $icon, which is not installed"
done
grep -q '^Exec=pyrelab %f$' "$usr/share/applications/io.github.korvane.Pyrelab.desktop" ||
    fail "the editor's entry does not open files"
metainfo=$usr/share/metainfo/io.github.korvane.Pyrelab.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
mime=$usr/share/mime/packages/korvane.xml
xmllint --noout "$mime" || fail "xmllint $mime"
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    update-mime-database "$usr/share/mime" >"$scratch/mime.log" 2>&1 ||
        fail "update-mime-database: $(cat "$scratch/mime.log")"
    mkdir -p "$scratch/files"
    cp "$sample" "$scratch/files/effect.part"
    cp "$sample" "$scratch/files/effect-without-extension"
    head -c 4096 /dev/urandom >"$scratch/files/download.part"
    echo "some text" >"$scratch/files/notes.txt.part"
    ours=application/x-korvane-particle-system
    for file in effect.part effect-without-extension; do
        type=$(content_type "$scratch/files/$file")
        [ "$type" = "$ours" ] || fail "$file is taken for $type, not $ours"
    done
    for file in download.part notes.txt.part; do
        type=$(content_type "$scratch/files/$file")
        [ "$type" != "$ours" ] || fail "$file, a partial download, is taken for a particle system"
    done
else
    echo "   (no update-mime-database or gio: the content match is not tried)"
fi

step "cmake --install into a prefix refreshes its MIME and desktop databases"
prefix=$scratch/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" --component tools >"$scratch/prefix.log" 2>&1; then
    cat "$scratch/prefix.log"
    fail "cmake --install --prefix"
else
    if command -v update-mime-database >/dev/null 2>&1; then
        [ -f "$prefix/share/mime/mime.cache" ] || fail "no MIME cache in the prefix"
        grep -q 'application/x-korvane-particle-system' "$prefix/share/mime/types" 2>/dev/null ||
            fail "the prefix's MIME database does not know .part"
    fi
    if command -v update-desktop-database >/dev/null 2>&1; then
        grep -q '^application/x-korvane-particle-system=.*io.github.korvane.Pyrelab.desktop' \
            "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
            fail "the prefix's desktop database does not open .part in the editor"
    fi
fi

step "examples/particles built against the staged engine package"
if ! "$cmake" -S "$src/examples/particles" -B "$scratch/example" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$usr" >"$scratch/example.log" 2>&1 ||
    ! "$cmake" --build "$scratch/example" >>"$scratch/example.log" 2>&1; then
    cat "$scratch/example.log"
    fail "examples/particles does not build against the staged package"
elif [ -z "${DISPLAY:-}" ]; then
    fail "no DISPLAY to run the example on (run the tests under Xvfb)"
else
    (cd "$elsewhere" && "$scratch/example/korvane-particles" "$sample" --frames 30 \
        >"$scratch/example.out" 2>"$scratch/example.err")
    status=$?
    cat "$scratch/example.out"
    [ "$status" = 0 ] || fail "the example ends with $status: $(cat "$scratch/example.err")"
    [ -s "$scratch/example.err" ] && fail "the example complains: $(cat "$scratch/example.err")"
    grep -Eq '^30 frames, [1-9][0-9]* particles live, [1-9][0-9]* lit pixels$' "$scratch/example.out" ||
        fail "the example drew nothing"
fi
end_step

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "the staged install works"
