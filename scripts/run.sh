#!/usr/bin/env bash
# Sets up the machine, builds the Release plug-in, installs Cuetrail.vst3 into
# ~/.vst3 and Cuetrail.lv2 into ~/.lv2, and opens the VST3 in the preview
# host. Arguments go to the preview host (scripts/run.sh --help lists them).
# Without a display (or with CI=true) the host runs under Xvfb for a few
# seconds and writes a PNG of the editor.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

jobs="${CUETRAIL_JOBS:-$(nproc)}"
build="$root/build/release"
artefacts="$build/Cuetrail_artefacts/Release"
host="$build/tools/preview/CuetrailPreview_artefacts/Release/CuetrailPreview"
install_dir="$HOME/.vst3"

cmake --preset release
cmake --build --preset release --parallel "$jobs" --target Cuetrail_VST3 Cuetrail_LV2

# Swaps the whole bundle folder, so no file of an older build survives in it.
staging=""
trap '[[ -z "$staging" ]] || rm -rf "$staging"' EXIT

install_bundle()
{
    local bundle="$1" folder="$2"
    local name
    name="$(basename "$bundle")"
    mkdir -p "$folder"
    staging="$(mktemp -d "$folder/.$name.XXXXXX")"
    cp -R "$bundle" "$staging/"
    rm -rf "${folder:?}/$name"
    mv "$staging/$name" "$folder/$name"
    rm -rf "$staging"
    staging=""
    echo "run: installed $folder/$name"
}

install_bundle "$artefacts/VST3/Cuetrail.vst3" "$install_dir"
install_bundle "$artefacts/LV2/Cuetrail.lv2" "$HOME/.lv2"

cmake --build --preset release --parallel "$jobs" --target CuetrailPreview

if [[ "${CI:-}" == true || -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1600x1000x24" \
        "$host" --bundle "$install_dir/Cuetrail.vst3" --seconds 4 --snapshot "$build/preview.png" "$@"
else
    "$host" --bundle "$install_dir/Cuetrail.vst3" "$@"
fi
