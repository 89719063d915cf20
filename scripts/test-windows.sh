#!/usr/bin/env bash
# Builds Cuetrail.vst3 for 64-bit Windows with MinGW-w64 (the windows preset)
# and runs its tests under 64-bit Wine on a desktop of their own: the host
# tests against the Windows module, and the in-process tests and the fuzz
# seeds against the shared code built for Windows. The Wine server ends with
# the run, whatever its outcome. Sets up what it needs (scripts/setup-windows.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup-windows.sh

jobs="${CUETRAIL_JOBS:-$(nproc)}"
cmake --preset windows
cmake --build --preset windows --parallel "$jobs"

# The build ran Wine without a display (JUCE's manifest helper, the tests'
# discovery): the tests start its server again on the desktop's display.
trap 'scripts/wine --stop' EXIT
scripts/wine --stop
scripts/desktop ctest --preset windows --parallel "$jobs"
