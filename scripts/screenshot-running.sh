#!/usr/bin/env bash
# A picture of the main window while a box plays in the simulated world, for a person to look at:
# the end-to-end run saves it as <build>/screenshots/running.png.
# Usage: scripts/screenshot-running.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"

cmake --build "$build" --target corvid_e2e_tests --parallel "$(nproc)"
mkdir -p "$build/screenshots"
CORVID_E2E_SCREENSHOT="$build/screenshots/running.png" QT_QPA_PLATFORM=offscreen \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/e2e/corvid_e2e_tests"
test -s "$build/screenshots/running.png"
echo "saved $build/screenshots/running.png"
