#!/usr/bin/env bash
# Sets up the cross build for 64-bit Windows (the windows preset) from
# Debian's archive alone, on top of what scripts/setup.sh installs. Safe to
# run again: each step that is done is skipped.
#
# - Debian 12's MinGW-w64 cross compiler (posix threads) and 64-bit Wine;
# - the MinGW-w64 headers and import libraries of Debian 13, unpacked into
#   .deps/windows/mingw-w64 (Debian 12's lack the Direct2D headers that
#   JUCE 8 includes; the system's own stay as they are);
# - zlib, libpng and libjpeg, built from Debian 12's source packages with the
#   same compiler into .deps/windows/prefix (Debian's JUCE has its bundled
#   copies removed), and Catch2's header and CMake files beside them;
# - a copy of JUCE in .deps/juce-windows with the changes in
#   cmake/juce-windows/ applied, for this build alone.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$root/.deps/windows"
prefix="$deps/prefix"
toolchain="$root/cmake/MinGW-w64.cmake"

# Folders of work in progress, which a step that fails leaves behind.
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT

CUETRAIL_EXTRA_PACKAGES="${CUETRAIL_EXTRA_PACKAGES:-} g++-mingw-w64-x86-64-posix wine64 fonts-wine" "$root/scripts/setup.sh"

mkdir -p "$deps" "$prefix"

# shellcheck source=debian-archive.sh
source "$root/scripts/debian-archive.sh"
apt_ready=false

# Debian 13's binary packages and Debian 12's source packages, read once and
# only where a step needs them.
prepare_apt()
{
    if [[ "$apt_ready" == false ]]; then
        private_apt "$deps/apt" "deb trixie" "deb-src bookworm"
        apt-get "${apt_options[@]}" -qq update
        apt_ready=true
    fi
}

# The newest version of a binary or source package that starts with $3.
newest_version()
{
    local kind="$1" package="$2" wanted="$3"
    if [[ "$kind" == binary ]]; then
        apt-cache "${apt_options[@]}" madison "$package" | awk -F'|' '{ gsub (/ /, "", $2); print $2 }'
    else
        apt-cache "${apt_options[@]}" showsrc "$package" | awk '/^Version:/ { print $2 }'
    fi | grep -E "^([0-9]+:)?$wanted" | sort -V | tail -n 1
}

#-------------------------------------------------------------------------------
# MinGW-w64 12 from Debian 13: both packages are architecture-independent files.
mingw_stamp="$deps/mingw-w64/.version"
if [[ ! -f "$mingw_stamp" ]]; then
    prepare_apt
    version="$(newest_version binary mingw-w64-x86-64-dev 12.0.)"
    if [[ -z "$version" ]]; then
        echo "setup-windows: no MinGW-w64 12.0 found in Debian 13" >&2
        exit 1
    fi
    work="$(mktemp -d "$deps/mingw-w64.XXXXXX")"
    scratch+=("$work")
    (cd "$work" && apt-get "${apt_options[@]}" -o APT::Sandbox::User=root -qq download "mingw-w64-common=$version" "mingw-w64-x86-64-dev=$version")
    mkdir -p "$work/root"
    for deb in "$work"/*.deb; do
        dpkg-deb -x "$deb" "$work/root"
    done
    echo "$version" > "$work/root/.version"
    rm -rf "$deps/mingw-w64"
    mv "$work/root" "$deps/mingw-w64"
    echo "setup-windows: MinGW-w64 $version in $deps/mingw-w64"
fi

#-------------------------------------------------------------------------------
# The image libraries, static, from Debian 12's sources.
cmake_cross=(
    -G Ninja
    -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DBUILD_SHARED_LIBS=OFF
)

# Unpacks source package $1 into a new folder and prints the tree's path.
unpack_source()
{
    local package="$1" version work
    version="$(newest_version source "$package" "")"
    work="$(mktemp -d "$deps/source.XXXXXX")"
    (cd "$work" && apt-get "${apt_options[@]}" -o APT::Sandbox::User=root -qq source "$package=$version" > /dev/null)
    find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# Runs a command with its output in a log file, which is shown if it fails.
logged()
{
    local log="$1"
    shift
    if ! "$@" > "$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "setup-windows: failed: $*" >&2
        exit 1
    fi
}

# Builds and installs a configured tree with its own install rules.
install_project()
{
    logged "$1/build.log" cmake --build "$1" --parallel "$(nproc)"
    logged "$1/install.log" cmake --install "$1"
}

# Debian's zlib source has no resource script for the DLL, which zlib's
# project always builds: the static library alone, under the name that
# libpng and JUCE look for.
install_zlib()
{
    logged "$1/build.log" cmake --build "$1" --parallel "$(nproc)" --target zlibstatic
    mkdir -p "$prefix/include" "$prefix/lib"
    cp "$1/../zlib.h" "$1/zconf.h" "$prefix/include/"
    cp "$1/libzlibstatic.a" "$prefix/lib/libz.a"
}

# JUCE reads libjpeg's internal declarations too, which Debian's libjpeg
# package installs beside the public header.
install_libjpeg()
{
    install_project "$1"
    cp "$1/../jpegint.h" "$prefix/include/"
}

# build_library PACKAGE INSTALL_FUNCTION [CMAKE_OPTION...]
build_library()
{
    local package="$1" install="$2" stamp="$prefix/.built-$1"
    shift 2
    [[ -f "$stamp" ]] && return 0

    prepare_apt
    local tree
    tree="$(unpack_source "$package")"
    scratch+=("$(dirname "$tree")")
    if [[ ! -f "$tree/CMakeLists.txt" ]]; then
        echo "setup-windows: apt-get source $package unpacked no CMake project" >&2
        exit 1
    fi
    logged "$tree/configure.log" cmake -S "$tree" -B "$tree/build" "${cmake_cross[@]}" "$@"
    "$install" "$tree/build"
    basename "$tree" > "$stamp"
    echo "setup-windows: $package built into $prefix"
}

build_library zlib install_zlib
build_library libpng1.6 install_project -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build_library libjpeg-turbo install_libjpeg -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF

#-------------------------------------------------------------------------------
# Catch2 is header-only: its header and CMake files, without the rest of
# /usr/include, which holds the build machine's C library, and without the
# library of its main function, which is built for Linux.
catch2_stamp="$prefix/.catch2"
catch2_version="$(dpkg-query -W -f '${Version}' catch2)"
if [[ "$(cat "$catch2_stamp" 2> /dev/null)" != "$catch2_version" ]]; then
    rm -rf "$prefix/include/catch2" "$prefix/lib/cmake/Catch2"
    mkdir -p "$prefix/include" "$prefix/lib/cmake"
    cp -R /usr/include/catch2 "$prefix/include/"
    cp -R /usr/lib/cmake/Catch2 "$prefix/lib/cmake/"
    rm -f "$prefix/lib/cmake/Catch2/Catch2Targets-"*.cmake
    echo "$catch2_version" > "$catch2_stamp"
fi

#-------------------------------------------------------------------------------
# JUCE with the changes that the cross build needs, applied to a copy; the
# stamp names the source tree and the patches, so a change to either makes
# the copy again.
juce_source="${CUETRAIL_JUCE_DIR:-$root/.deps/juce}"
juce_copy="$root/.deps/juce-windows"
shopt -s nullglob
patches=("$root"/cmake/juce-windows/*.patch)
shopt -u nullglob
juce_stamp="$(echo "$juce_source"; cat "${patches[@]}" /dev/null | sha256sum)"

if [[ "$(cat "$juce_copy/.cuetrail-patches" 2> /dev/null)" != "$juce_stamp" ]]; then
    work="$(mktemp -d "$root/.deps/juce-windows.XXXXXX")"
    scratch+=("$work")
    cp -R "$juce_source/CMakeLists.txt" "$juce_source/LICENSE.md" "$juce_source/extras" "$juce_source/modules" "$work/"
    for patch_file in "${patches[@]}"; do
        patch -d "$work" -p1 --batch --quiet --no-backup-if-mismatch < "$patch_file"
    done
    echo "$juce_stamp" > "$work/.cuetrail-patches"
    chmod 755 "$work"
    rm -rf "$juce_copy"
    mv "$work" "$juce_copy"
    echo "setup-windows: JUCE with ${#patches[@]} changes in $juce_copy"
fi
