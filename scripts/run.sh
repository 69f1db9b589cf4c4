#!/usr/bin/env bash
# Builds Corvid when needed and starts it: on Linux it plays in the simulated world (the default
# world, or the world file $CORVID_WORLD_FILE names). Arguments go to the program.
# Without a display: xvfb-run -a scripts/run.sh
# Usage: scripts/run.sh [program arguments...]; the build folder is $CORVID_BUILD_DIR or build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${CORVID_BUILD_DIR:-$here/build}"

"$here/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target corvid --parallel "$(nproc)"
exec "$build/src/app/corvid" "$@"
