#!/usr/bin/env bash
# Fetches JUCE 8.0.6 as Debian's patched source package into .deps/juce.
# Debian's repack links JUCE against the system's zlib, png, jpeg, flac and ogg,
# which is what lets it build on a machine with nothing but Debian's archive.
# A private apt configuration is used so the system's sources stay untouched.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$root/.deps"
target="$deps/juce"
wanted_upstream="8.0.6"

if [[ -f "$target/CMakeLists.txt" ]]; then
    exit 0
fi

# shellcheck source=debian-archive.sh
source "$root/scripts/debian-archive.sh"
private_apt "$deps/apt" "deb-src trixie"

apt-get "${apt_options[@]}" -qq update

# Prefer revision -2; should Debian drop it, take the newest revision of the same upstream release.
version="$(apt-cache "${apt_options[@]}" showsrc juce 2> /dev/null |
           awk '/^Version:/ { print $2 }' | grep -F "$wanted_upstream+ds-" | sort -V | tail -n 1)"
if [[ -z "$version" ]]; then
    echo "fetch-juce: no Debian source of JUCE $wanted_upstream found" >&2
    exit 1
fi
if apt-cache "${apt_options[@]}" showsrc juce 2> /dev/null | grep -qx "Version: $wanted_upstream+ds-2"; then
    version="$wanted_upstream+ds-2"
fi

work="$(mktemp -d "$deps/juce-src.XXXXXX")"
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get "${apt_options[@]}" -qq source "juce=$version" > /dev/null)

unpacked="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "juce-*" | head -n 1)"
if [[ ! -f "$unpacked/CMakeLists.txt" ]]; then
    echo "fetch-juce: apt-get source did not unpack a JUCE tree" >&2
    exit 1
fi
rm -rf "$target"
mv "$unpacked" "$target"
echo "fetch-juce: JUCE $version in $target"
