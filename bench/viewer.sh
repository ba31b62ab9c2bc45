#!/usr/bin/env bash
# The text viewer in a real terminal: build/bin/morak in a pseudo-terminal of 80 x 25 (script),
# Help showing a HELP.TXT of our choosing.
#  1. Bytes sent to the terminal for one PgDn over a page of source text, against the bytes of
#     the text that became visible (target: at most 1.2 times), and for keys that change
#     nothing (Up and PgUp on the first page, Left in column 1: target 0).
#  2. Resident memory while viewing a 64 MB file of 16,384 lines against a 1 KB file (target:
#     within 1 MB).
# Every change reaches the terminal through ncurses, which also sends a fixed cost with each
# update: the status line's new numbers and its reset of the attributes at the end.
#   Usage: bench/viewer.sh [SOURCE_FILE]   (default: viewer/TextPager.cpp of this tree)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${MORAK_BIN:-"$top/build/bin"}
source_file=${1:-"$top/viewer/TextPager.cpp"}
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; rm -rf "$work"' EXIT
MORAK_HELPERS="$bin/../libexec/morak" "$top/scripts/setup-demo" "$work/demo" >/dev/null
morak_dir="$work/demo/drive_c/MORAK"

# Starts MORAK under script with its keys from a FIFO on fd 3; the output grows in $work/out.
start() {
    rm -f "$work/keys" "$work/out" "$work/pid"
    mkfifo "$work/keys"
    (cd "$morak_dir" && TERM=xterm-256color MORAK_DRIVE_C="$work/demo/drive_c" \
        timeout 60 script -qfec "stty rows 25 cols 80; echo \$\$ > '$work/pid'; exec '$bin/morak'" \
        "$work/out" >/dev/null <"$work/keys") &
    exec 3>"$work/keys"
    settle
}
settle() { sleep "${SETTLE:-0.6}"; }
size() { stat -c %s "$work/out"; }
send() { printf "$1" >&3; settle; }
# The bytes one key sends to the terminal.
bytes_for() { local before; before=$(size); send "$1"; echo $(($(size) - before)); }
finish() { send '\033'; send '\033'; exec 3>&-; wait; }

pgdn='\033[6~' pgup='\033[5~' up='\033[A' left='\033[D' home='\033[H'

# 1. A page of source text.
cp "$source_file" "$morak_dir/HELP.TXT"
start
send '\t\r'  # Tab to Help, Enter
down=$(bytes_for "$pgdn")
send "$home"
up_bytes=$(bytes_for "$up")
pgup_bytes=$(bytes_for "$pgup")
left_bytes=$(bytes_for "$left")
finish
# The text of lines 23 to 44 as the rows show it: tabs as blanks, cut to 80, no trailing blanks.
visible=$(sed -n '23,44p' "$source_file" | tr '\t\f' '  ' | sed 's/\r$//' |
    awk '{ s = substr($0, 1, 80); sub(/ +$/, "", s); n += length(s) } END { print n }')
ratio=$(awk -v d="$down" -v v="$visible" 'BEGIN { printf "%.2f", d / v }')
echo "PgDn over source text: $down bytes to the terminal for $visible bytes of text that became visible: ratio $ratio (target <= 1.2)"
echo "keys that change nothing: Up $up_bytes, PgUp $pgup_bytes, Left $left_bytes bytes (target 0)"

# 2. Resident memory.
rss_viewing() {
    start
    send '\t\r'
    send '\033[F'  # End: the last page read too
    local kb
    kb=$(awk '/^VmRSS/ { print $2 }' "/proc/$(cat "$work/pid")/status")
    finish
    echo "$kb"
}
head -c 1024 "$source_file" >"$morak_dir/HELP.TXT"
small=$(rss_viewing)
awk 'BEGIN { line = sprintf("%4094s", ""); gsub(/ /, "x", line); for (i = 0; i < 16384; i++) printf "%s\r\n", line }' \
    >"$morak_dir/HELP.TXT"
large=$(rss_viewing)
echo "resident memory viewing 1 KB: $small kB; viewing 64 MB of 16,384 lines: $large kB; difference $((large - small)) kB (target < 1024)"

awk -v r="$ratio" -v u=$((up_bytes + pgup_bytes + left_bytes)) -v d=$((large - small)) \
    'BEGIN { exit (r <= 1.2 && u == 0 && d < 1024) ? 0 : 1 }'
