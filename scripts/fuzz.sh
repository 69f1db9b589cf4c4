#!/usr/bin/env bash
# Runs every fuzz target of a build made with -DCORVID_FUZZ=ON on its committed seed corpus.
# All targets share one time budget: it is split between them, never added per target, and the
# targets run side by side on the machine's cores. New inputs found go to a scratch folder; an
# input that breaks a target is kept under <build-dir>/fuzz-artifacts/ and fails the run.
# Usage: scripts/fuzz.sh <build-dir> [total seconds, default 300] [libFuzzer options...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: scripts/fuzz.sh <build-dir> [total seconds] [libFuzzer options...]}" && pwd)"
total="${2:-300}"
shift $(( $# < 2 ? $# : 2 ))

targets=()
for target in "$build"/tests/fuzz/fuzz_*; do
    [[ -f "$target" && -x "$target" ]] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "No fuzz targets in $build: configure it with -DCORVID_FUZZ=ON and build target corvid_tests" >&2
    exit 1
fi

lanes="${CORVID_FUZZ_JOBS:-$(nproc)}"
(( lanes > ${#targets[@]} )) && lanes=${#targets[@]}
rounds=$(( (${#targets[@]} + lanes - 1) / lanes ))
seconds=$(( total / rounds ))
(( seconds < 1 )) && seconds=1
echo "Fuzzing ${#targets[@]} targets, $seconds s each, $lanes at a time"

# Targets write settings and world files for every input: in memory they skip the disk's syncs.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
artifacts="$build/fuzz-artifacts"
logs="$build/fuzz-logs"
rm -rf "$logs"
mkdir -p "$artifacts" "$logs"

# One target: its committed corpus is read, never written.
run_target() {
    local target="$1" name="${1##*/fuzz_}"
    mkdir -p "$scratch/$name"
    if "$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "${@:2}" "$scratch/$name" "$here/tests/fuzz/corpus/$name" \
        >"$logs/$name.log" 2>&1; then
        echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$') runs, no fault"
    else
        echo "$name: FAULT (log $logs/$name.log)"
        return 1
    fi
}

pids=()
for (( lane = 0; lane < lanes; lane++ )); do
    (
        status=0
        for (( i = lane; i < ${#targets[@]}; i += lanes )); do
            run_target "${targets[$i]}" "$@" || status=1
        done
        exit $status
    ) &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done

if (( failed )); then
    for log in "$logs"/*.log; do
        if grep -q -e '^==[0-9]*==ERROR' -e 'Property broken' -e 'runtime error' -e 'Test unit written' "$log"; then
            echo "---- ${log##*/}"
            grep -v '^0x' "$log" | grep -A40 -m1 -e '^==[0-9]*==ERROR' -e 'Property broken' -e 'runtime error' -e 'ERROR: libFuzzer'
        fi
    done
    echo "Inputs that broke a target are in $artifacts/" >&2
    exit 1
fi
