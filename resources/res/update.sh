#!/bin/sh
# Puts a downloaded build in the place of the program once the program has ended, then starts it.
#   sh update.sh PID NEW EXECUTABLE SECONDS
# PID: the program's process id; NEW: the new build; EXECUTABLE: the program's executable (both
# absolute paths in one folder); SECONDS: how long to wait for the program to end. Past the wait
# nothing is replaced. The old executable is kept as EXECUTABLE.old; when the new build cannot be
# put in place the old executable is started again. The script removes itself in every case.

pid=$1
new=$2
exe=$3
limit=$4
script=$0

finish() {
    rm -f -- "$script"
    exit "$1"
}

# Starts a program on its own, in its folder, detached from this script's session.
launch() {
    cd -- "$(dirname -- "$1")" || return 1
    if command -v setsid >/dev/null 2>&1; then
        setsid "$1" </dev/null >/dev/null 2>&1 &
    else
        nohup "$1" </dev/null >/dev/null 2>&1 &
    fi
}

case $pid in '' | *[!0-9]*) finish 2 ;; esac
case $limit in '' | *[!0-9]*) finish 2 ;; esac
case $new in /*) ;; *) finish 2 ;; esac
case $exe in /*) ;; *) finish 2 ;; esac
[ -f "$new" ] && [ -f "$exe" ] || finish 2

waited=0
while kill -0 "$pid" 2>/dev/null; do
    [ "$waited" -ge "$limit" ] && finish 3
    sleep 1
    waited=$((waited + 1))
done

rm -f -- "$exe.old"
if ! cp -p -- "$exe" "$exe.old"; then
    launch "$exe"
    finish 4
fi
if ! mv -f -- "$new" "$exe"; then
    launch "$exe"
    finish 4
fi
launch "$exe"
finish 0
