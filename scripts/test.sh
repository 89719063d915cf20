#!/usr/bin/env bash
# Sets up the machine, builds the test preset and runs the whole suite.
# GUI tests need a display: without one the suite runs on a virtual desktop
# (scripts/desktop: Xvfb with the openbox window manager).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

# Ardour (with a JACK server and xdotool for its window) is only for the DAW
# tests and mido for a reading of the MIDI export; those tests skip where these
# cannot be installed.
if ! CUETRAIL_EXTRA_PACKAGES="${CUETRAIL_EXTRA_PACKAGES:-} ardour jackd2 xdotool python3 python3-mido" scripts/setup.sh; then
    echo "test: Ardour, JACK, xdotool or mido could not be installed; the DAW tests or the mido test will skip" >&2
fi

# MuseScore 3, LilyPond (for musicxml2ly) and chordii read the lead sheet and
# the chord chart in the tests labelled tools, which skip without them.
if ! CUETRAIL_EXTRA_PACKAGES="${CUETRAIL_EXTRA_PACKAGES:-} musescore3 lilypond chordii" scripts/setup.sh; then
    echo "test: MuseScore, LilyPond or chordii could not be installed; the lead sheet checks with them will skip" >&2
fi

# The LV2 hosts (lilv's tools, jalv, Qtractor and Audacity) are only for the
# LV2 host tests, which skip where these cannot be installed.
if ! CUETRAIL_EXTRA_PACKAGES="${CUETRAIL_EXTRA_PACKAGES:-} lilv-utils jalv qtractor audacity" scripts/setup.sh; then
    echo "test: the LV2 hosts could not be installed; the LV2 host tests will skip" >&2
fi

jobs="$(nproc)"
cmake --preset test
cmake --build --preset test --parallel "$jobs"

# The windows open on a desktop with a window manager, as users' do.
run_ctest=(ctest --preset test --parallel "$jobs")
if [[ -z "${DISPLAY:-}" ]]; then
    scripts/desktop "${run_ctest[@]}"
else
    "${run_ctest[@]}"
fi

# The plug-in cross-built for 64-bit Windows and its tests under Wine, an
# approximation of the hosted workflow's MSVC build (docs/building.md, "Windows, built
# and tried here"): about 7.5 minutes on 2 cores, 2 on 15.
echo "test: the Windows build and its tests under Wine"
CUETRAIL_JOBS="$jobs" scripts/test-windows.sh

# The hosted CI workflow runs on other systems than this one, never here: its
# syntax is checked with a workflow linter from npm, kept in .deps/npm.
linter="$root/.deps/npm/node_modules/.bin/action-validator"
if command -v npm > /dev/null; then
    if [[ ! -x "$linter" ]]; then
        npm install --prefix "$root/.deps/npm" --no-audit --no-fund --silent @action-validator/cli@0.6
    fi
    "$linter" .github/workflows/*.yml
    echo "test: the CI workflow's syntax is valid"
else
    echo "test: npm is missing; the CI workflow's syntax is not checked" >&2
fi

# A short fuzz run of each target from a fixed seed: the same inputs on every
# machine, so that it fails only for a fault in the code.
CUETRAIL_FUZZ_RUNS="${CUETRAIL_FUZZ_RUNS:-40000}" scripts/fuzz
