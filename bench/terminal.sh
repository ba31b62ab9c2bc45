#!/usr/bin/env bash
# What the real terminal hears from MORAK, counted with strace: build/bin/morak in a
# pseudo-terminal of 80 x 25 (script), on a demo installation.
#  1. write() calls to the terminal for one update: the files window of GAMES painted over the
#     main window, and one PgDn in the help viewer (target: 1 each).
#  2. Wake-ups a second while the main window waits with the clock running, and the settings
#     files read meanwhile: both are still read at every clock tick (target: at most 2 a second).
#   Usage: bench/terminal.sh [IDLE_SECONDS]   (default 10)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${MORAK_BIN:-"$top/build/bin"}
idle=${1:-10}
command -v strace >/dev/null || { echo "strace is needed (scripts/deps installs it)"; exit 1; }
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; rm -rf "$work"' EXIT
MORAK_BIN="$bin" "$top/scripts/setup-demo" "$work/demo" >/dev/null
morak_dir="$work/demo/drive_c/MORAK"
cp "$top/viewer/TextPager.cpp" "$morak_dir/HELP.TXT"

mkfifo "$work/keys"
(cd "$morak_dir" && TERM=xterm-256color MORAK_DRIVE_C="$work/demo/drive_c" \
    timeout $((idle + 30)) script -qfec "stty rows 25 cols 80; strace -f -tt -e trace=openat,read,write,poll -o '$work/trace' '$bin/morak'" \
    "$work/out" >/dev/null <"$work/keys") &
exec 3>"$work/keys"
sleep 1.5
idle_from=$(date +%H:%M:%S.%N)
sleep "$idle"
idle_to=$(date +%H:%M:%S.%N)
send() { printf "$1" >&3; sleep 0.8; }
send 'g'        # GAMES
send '\r'       # its files window
send '\033'     # back
send '\t\r'     # Help
send '\033[6~'  # PgDn
send '\033'
send '\033'
exec 3>&-
wait

# The terminal's descriptor, then for a key: the writes to it from the read of the key to the
# next wait once something was written.
awk -v from="$idle_from" -v to="$idle_to" -v idle="$idle" '
    /openat\(AT_FDCWD, "\/dev\/tty"/ { split($0, a, "= "); tty = a[2] + 0 }
    {
        t = $2
        if (t >= from && t <= to) {
            if ($3 ~ /^poll\(/) wakes++
            if ($0 ~ /(datform|casform)\.idx/ && $3 ~ /^openat/) reads++
        }
        if (match($0, /read\([0-9]+, "[^"]*", 4096\)/)) {
            key = substr($0, RSTART, RLENGTH); sub(/^read\([0-9]+, "/, "", key); sub(/", 4096\)$/, "", key)
            counting = 1; wrote = 0; writes[key] = 0
            next
        }
        if (counting && $3 ~ /^poll\(/ && wrote) counting = 0
        if (counting && $3 ~ ("^write\\(" tty ",")) { writes[key]++; wrote = 1 }
    }
    END {
        printf "idle %d s at the main window: %.2f wake-ups a second (target <= 2), the two settings files read %d times\n", idle, wakes / idle, reads
        printf "write() calls to the terminal: files window of GAMES %d, viewer PgDn %d (target 1 / 1)\n", writes["\\r"], writes["\\33[6~"]
        exit (wakes / idle <= 2 && writes["\\r"] == 1 && writes["\\33[6~"] == 1) ? 0 : 1
    }' "$work/trace"
