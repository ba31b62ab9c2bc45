#!/usr/bin/env bash
# What a paste into the Find field costs the real program: build/bin/morak in tmux (80 x 25) on
# a demo installation, F3, then a paste of SIZE bytes of one line of text (tmux paste-buffer;
# with -p tmux marks it as a paste, as the program asked), followed by Backspace and Z. The
# figure is the program's CPU time (from /proc/PID/schedstat) and the wall time from the
# paste until the field shows the Z, the median of RUNS pastes of each size.
#
#   bench/paste.sh [BIN_DIR]      (BIN_DIR holds morak; default build/bin)
#
#   SIZES="102400 1048576"   bytes pasted
#   RUNS=5                   pastes of each size and kind
#   KINDS="bracketed plain"  bracketed: paste-buffer -p; plain: the bytes alone, as a terminal
#                            that does not mark a paste sends them
# Target: every paste settles in well under a second of CPU (under 0.5 s).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/timing.sh
source "$here/timing.sh"
bin="$(cd "${1:-$here/../build/bin}" && pwd)"
runs="${RUNS:-5}"
sizes="${SIZES:-102400 1048576}"
kinds="${KINDS:-bracketed plain}"
[[ -x "$bin/morak" ]] || { echo "no $bin/morak: build first" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/paste-bench-XXXXXX")"
sock="$work/tmux"
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
MORAK_BIN="$bin" "$here/../scripts/setup-demo" "$work/demo" >/dev/null
drive="$work/demo/drive_c"

screen() { tmux -S "$sock" capture-pane -p -t paste; }
# Waits (polling every 10 ms, at most 300 s) until the screen holds the text.
wait_for() {
    local deadline=$((SECONDS + 300))
    until screen | grep -qF -- "$1"; do
        ((SECONDS < deadline)) || { echo "gave up waiting for '$1'" >&2; screen >&2; exit 1; }
        sleep 0.01
    done
}
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }

# One paste: prints "CPU_US WALL_US".
paste_once() {
    local size=$1 kind=$2
    head -c "$size" /dev/zero | tr '\0' 'x' >"$work/text"
    tmux -S "$sock" new-session -d -s paste -x 80 -y 25 \
        "cd '$drive/MORAK' && exec env TERM=tmux-256color LANG=C.UTF-8 MORAK_DRIVE_C='$drive' '$bin/morak'"
    wait_for "<KeyPress>"
    tmux -S "$sock" send-keys -t paste F3
    wait_for "Search file contents"
    local pid
    pid=$(tmux -S "$sock" display-message -p -t paste '#{pane_pid}')
    tmux -S "$sock" load-buffer -b text "$work/text"
    local flag=()
    [[ $kind == bracketed ]] && flag=(-p)
    local cpu_start start=${EPOCHREALTIME/./}
    cpu_start=$(cpu_ns "$pid")
    tmux -S "$sock" paste-buffer -b text "${flag[@]}" -t paste
    tmux -S "$sock" send-keys -t paste BSpace Z
    wait_for "xZ"
    local end=${EPOCHREALTIME/./}
    local cpu=$(( ($(cpu_ns "$pid") - cpu_start) / 1000 ))
    tmux -S "$sock" kill-server
    echo "$cpu $((end - start))"
}

for kind in $kinds; do
    for size in $sizes; do
        cpus=() walls=()
        for ((n = 0; n < runs; n++)); do
            read -r cpu wall < <(paste_once "$size" "$kind")
            cpus+=("$cpu")
            walls+=("$wall")
        done
        cpu=$(printf '%s\n' "${cpus[@]}" | median)
        wall=$(printf '%s\n' "${walls[@]}" | median)
        printf '%-9s paste of %8d bytes: CPU %9s ms, settled after %9s ms (median of %d)\n' \
            "$kind" "$size" "$(ms "$cpu")" "$(ms "$wall")" "$runs"
        awk -v c="$cpu" 'BEGIN { exit !(c >= 500000) }' &&
            miss "$kind paste of $size bytes: $(ms "$cpu") ms of CPU"
    done
done
exit "$failed"
