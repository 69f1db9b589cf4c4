#!/usr/bin/env bash
# Pictures of the main window while a box plays in the simulated world, for a person to look at:
# the end-to-end run saves them as <build>/screenshots/running.png (the Chinese interface) and
# running_en.png (the English one).
# Usage: scripts/screenshot-running.sh [build-dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"

cmake --build "$build" --target corvid_e2e_tests --parallel "$(nproc)"
mkdir -p "$build/screenshots"
for locale in zh en; do
    picture="$build/screenshots/running.png"
    [ "$locale" = zh ] || picture="$build/screenshots/running_$locale.png"
    CORVID_E2E_LOCALE="$locale" CORVID_E2E_SCREENSHOT="$picture" QT_QPA_PLATFORM=offscreen \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tests/e2e/corvid_e2e_tests"
    test -s "$picture"
    echo "saved $picture"
done
