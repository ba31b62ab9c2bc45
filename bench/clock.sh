#!/usr/bin/env bash
# The main window waiting with the clock running: CPU time and bytes written to the terminal.
# Runs build/bin/morak in a pseudo-terminal of 80 x 25 twice, for a short and a long wait; the
# difference is what the waiting itself costs.   Targets: under 0.1 % of one core, under 200
# bytes a second.   Usage: bench/clock.sh [SECONDS]   (default 10; 60 for the figure)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${MORAK_BIN:-"$top/build/bin"}
wait=${1:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MORAK_HELPERS="$bin/../libexec/morak" "$top/scripts/setup-demo" "$work/demo" >/dev/null

# One run: seconds of waiting -> "cpu-seconds bytes"
measure() {
    local seconds=$1 out="$work/out.$1" times="$work/time.$1"
    (cd "$work/demo/drive_c/MORAK" &&
        TERM=xterm-256color MORAK_DRIVE_C="$work/demo/drive_c" \
        script -qfec "stty rows 25 cols 80; /usr/bin/time -f '%U %S' -o '$times' \
            timeout --foreground -s TERM $seconds '$bin/morak'" "$out" >/dev/null </dev/null) || true
    local cpu
    cpu=$(tail -n 1 "$times" | awk '{print $1 + $2}')
    echo "$cpu $(stat -c %s "$out")"
}

read -r cpu1 bytes1 < <(measure 2)
read -r cpu2 bytes2 < <(measure $((wait + 2)))
awk -v c1="$cpu1" -v c2="$cpu2" -v b1="$bytes1" -v b2="$bytes2" -v w="$wait" 'BEGIN {
    cpu = (c2 - c1) / w * 100; rate = (b2 - b1) / w
    printf "waiting %d s at the main window: CPU %.3f %% of one core (target < 0.1 %%), %.0f bytes/s to the terminal (target < 200)\n", w, cpu, rate
    exit (cpu < 0.1 && rate < 200) ? 0 : 1
}'
