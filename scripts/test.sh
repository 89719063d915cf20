#!/usr/bin/env bash
# Sets up the machine, builds the test preset and runs the whole suite.
# GUI tests need a display: without one the suite runs under Xvfb.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

jobs="$(nproc)"
cmake --preset test
cmake --build --preset test --parallel "$jobs"

run_ctest=(ctest --preset test --parallel "$jobs")
if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1600x1000x24" "${run_ctest[@]}"
else
    "${run_ctest[@]}"
fi
