#!/usr/bin/env bash
# The long soak: many boxes for hours of play on simulated emulators, with faults injected.
# Usage: tools/soak.sh [boxes (16)] [minutes of play (240)] [seed (1)] [build-dir (build-soak)]
# Builds corvid_soak, runs it (the virtual clock: hours pass in minutes), prints the report and
# keeps it in <build>/soak-report.txt with the box logs in <build>/soak-logs/. Everything the run
# writes stays in its temporary folder; its adb server listens on a free loopback port.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
boxes="${1:-16}"
minutes="${2:-240}"
seed="${3:-1}"
build="${4:-$here/build-soak}"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target corvid_soak --parallel "$(nproc)"
rm -rf "$build/soak-logs"
echo "soak: $boxes boxes, $minutes minutes of play, seed $seed, $(nproc) cores"
QT_QPA_PLATFORM=offscreen "$build/tests/soak/corvid_soak" --boxes "$boxes" --minutes "$minutes" \
    --seed "$seed" --report "$build/soak-report.txt" --logs "$build/soak-logs" 2> "$build/soak-debug.txt"
