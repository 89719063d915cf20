#!/usr/bin/env bash
# Installs what building and testing Cuetrail needs on Debian 12 and fetches
# JUCE. Safe to run again: packages already present are not touched.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    g++ make cmake ninja-build pkg-config dpkg-dev
    libfreetype-dev libfontconfig-dev libx11-dev libxext-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxtst-dev zlib1g-dev libpng-dev libjpeg-dev
    xvfb xauth x11-utils openbox fonts-dejavu-core
    catch2 libbenchmark-dev
    fluidsynth fluid-soundfont-gm
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    ${CUETRAIL_EXTRA_PACKAGES:-}
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f '${Status}' "$package" 2> /dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    sudo_cmd=()
    if [[ "$(id -u)" != 0 ]]; then
        sudo_cmd=(sudo)
    fi
    # Another installation running on the machine holds apt's locks for a
    # while: wait for it rather than fail.
    lock_wait=(-o DPkg::Lock::Timeout=600)
    echo "setup: installing ${missing[*]}"
    "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

if [[ -z "${CUETRAIL_JUCE_DIR:-}" ]]; then
    "$root/scripts/fetch-juce.sh"
fi
