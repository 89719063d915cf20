#!/usr/bin/env bash
# Sets up the machine, builds the Release plug-in, installs Cuetrail.vst3 into
# ~/.vst3 and opens it in the preview host. Arguments go to the preview host
# (scripts/run.sh --help lists them). Without a display (or with CI=true) the
# host runs under Xvfb for a few seconds and writes a PNG of the editor.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

jobs="${CUETRAIL_JOBS:-$(nproc)}"
build="$root/build/release"
bundle="$build/Cuetrail_artefacts/Release/VST3/Cuetrail.vst3"
host="$build/tools/preview/CuetrailPreview_artefacts/Release/CuetrailPreview"
install_dir="$HOME/.vst3"

cmake --preset release
cmake --build --preset release --parallel "$jobs" --target Cuetrail_VST3

# Swap the whole bundle folder, so no file of an older build survives in it.
mkdir -p "$install_dir"
staging="$(mktemp -d "$install_dir/.Cuetrail.vst3.XXXXXX")"
trap 'rm -rf "$staging"' EXIT
cp -R "$bundle" "$staging/"
rm -rf "$install_dir/Cuetrail.vst3"
mv "$staging/Cuetrail.vst3" "$install_dir/Cuetrail.vst3"
echo "run: installed $install_dir/Cuetrail.vst3"

cmake --build --preset release --parallel "$jobs" --target CuetrailPreview

if [[ "${CI:-}" == true || -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1600x1000x24" \
        "$host" --bundle "$install_dir/Cuetrail.vst3" --seconds 4 --snapshot "$build/preview.png" "$@"
else
    "$host" --bundle "$install_dir/Cuetrail.vst3" "$@"
fi
