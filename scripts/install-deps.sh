#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the programs need,
# and nothing when they are all present (apt-get update only then).
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    qt6-base-dev libqt6opengl6-dev
    libgl-dev libglu1-mesa-dev freeglut3-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    libpng-dev
    # pyrelab-render's animated GIFs.
    libgif-dev
    # xauth only for xvfb-run in scripts/screenshot-editor.sh; test.sh starts Xvfb itself.
    xvfb xauth fonts-dejavu-core
    clang libclang-rt-14-dev
    locales
    # The staged-install test: manual pages from --help, the desktop entries,
    # AppStream data and MIME type checked by their own tools, the Debian
    # package (dpkg-shlibdeps reads the programs' libraries with file).
    help2man desktop-file-utils appstream libxml2-utils shared-mime-info
    libglib2.0-bin dpkg-dev file
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages and not root: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Tests check that a decimal-comma locale changes nothing in the files we write.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ]; then
        sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
        locale-gen > /dev/null
    fi
fi
