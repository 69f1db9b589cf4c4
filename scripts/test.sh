#!/usr/bin/env bash
# Installs what is missing, builds Corvid and runs every test.
# Usage: scripts/test.sh [--tests-only] [build-dir] [extra cmake arguments...]
#   --tests-only  builds only what ctest runs (target corvid_tests): no program, tools or benchmarks
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target=all
if [ "${1:-}" = "--tests-only" ]; then
    target=corvid_tests
    shift
fi
build="${1:-$here/build}"
shift || true

"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --target "$target" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 -LE screenshot
