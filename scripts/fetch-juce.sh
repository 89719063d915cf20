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

debian_mirror()
{
    local uri=""
    if compgen -G "/etc/apt/sources.list.d/*.sources" > /dev/null; then
        # First deb822 stanza that is not the security archive.
        uri="$(awk '/^URIs:/ { for (i = 2; i <= NF; ++i) if ($i !~ /security/) { print $i; exit } }' \
                   /etc/apt/sources.list.d/*.sources)"
    fi
    if [[ -z "$uri" && -f /etc/apt/sources.list ]]; then
        uri="$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; ++i) if ($i ~ /:\/\//) { print $i; exit } }' \
                   /etc/apt/sources.list)"
    fi
    if [[ -z "$uri" ]]; then
        echo "fetch-juce: no Debian mirror found in the apt sources" >&2
        exit 1
    fi
    echo "$uri"
}

apt_dir="$deps/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/empty" "$apt_dir/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_mirror) trixie main" \
    > "$apt_dir/sources.list"

apt_options=(
    -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/empty"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Get::List-Cleanup=0"
)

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
