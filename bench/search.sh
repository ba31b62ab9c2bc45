#!/usr/bin/env bash
# Times the command line's search, check and listing side by side with grep and Info-ZIP's
# unzip doing the same work, and measures the memory of a content search of a large archive.
#
#   bench/search.sh [BIN_DIR]     (BIN_DIR holds morak; default build/bin)
#
#   RUNS=21   timed runs of each command, after 3 not timed
#
# The figures and their targets:
#   header search  30 groups of 10,000 records (32 MB): morak find T against grep -ic T over
#                  the same .DAT files; at most 0.5, and under 50 ms
#   content search 30 archives of 1,000 source-like members (21 MB): morak find T --contents
#                  against unzip -p A | grep -ic T over the 30 archives one after another;
#                  at most 1.0
#   check          the same 30 groups: morak check against unzip -tq over the 30 archives one
#                  after another (the same work: every CRC); at most 1.2
#   list GROUP     100,000 records: under 0.1 s
#   memory         morak find T --contents over one archive of 100 MB (2,000 members of
#                  50 KB): peak resident size under 16 MB
# Each ratio is the median of the ratios ours / theirs over pairs of runs, taken in turn, so a
# machine whose speed drifts still compares like with like. The exit status is 1 when a target
# is missed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/timing.sh
source "$here/timing.sh"
bin="$(cd "${1:-$here/../build/bin}" && pwd)"
runs="${RUNS:-21}"
[[ -x "$bin/morak" ]] || { echo "no $bin/morak: build first" >&2; exit 1; }
for tool in zip unzip grep; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (apt package time)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/search-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
bases="ALGOR ANSI ASSEMBL DATABAZE DATUM DEMO DIALEKTY HARDWARE DISK DOS WORD GRAFIKA HRY
INTERR KLAVES MENU MODEM VIDEO MYS OBCHOD OSTATNI PAMET PROGRAM SIT SOUBOR TEXT TISK VIRUS
VZDELAV ZVUK"

# N records of a group: descriptions of four words, one in 2,000 holding "tetris", the file
# names F0000001.C and on; the same for the same seed.
records() {
    local file=$1 count=$2 seed=$3
    awk -v N="$count" -v SEED="$seed" 'BEGIN {
        srand(SEED)
        split("count index buffer length name value result record group entry member file offset total first last next sort tree list queue stack graph parser lexer screen mouse modem printer sound", w, " ")
        split("Morak Software Works|M. Novak|J. Dvorak|P. Svoboda|K. Cerny", a, "|")
        for (i = 1; i <= N; i++) {
            d = w[int(rand() * 30) + 1] " " w[int(rand() * 30) + 1] " " w[int(rand() * 30) + 1] " " w[int(rand() * 30) + 1]
            if (rand() < 0.0005) d = "tetris clone " d
            printf "%-30.30s%-25.25s%-12.12s%-10.10s%-10.10s%-20.20s", d, a[int(rand() * 5) + 1], sprintf("F%07d.C", i), "1997-03-07", "C", "MORAK samples"
        }
    }' >"$file"
}

echo "making the fixtures in $work"
export MORAK_DRIVE_C="$work"
mkdir -p "$work/headers" "$work/contents" "$work/large" "$work/list"
# Each a catalogue: a command in a directory without the group list refuses at once.
for dir in headers contents large list; do
    cp "$here/../install/SKUPINY.CIT" "$work/$dir/"
done
seed=1
for base in $bases; do
    records "$work/headers/$base.DAT" 10000 "$seed"
    records "$work/contents/$base.DAT" 1000 "$seed"
    printf ' 1000 \r\n' >"$work/contents/$base.IDX"
    source_like "$work/src" 1000 1750 "$seed" 0.002
    (cd "$work/src" && ls | zip -q -j "$work/contents/$base.ZIP" -@)
    rm -rf "$work/src"
    seed=$((seed + 1))
done
records "$work/large/HRY.DAT" 2000 99
printf ' 2000 \r\n' >"$work/large/HRY.IDX"
mkdir -p "$work/src"
for i in $(seq -f %07g 1 2000); do head -c 51200 /dev/urandom >"$work/src/F$i.C"; done
(cd "$work/src" && ls | zip -q -j "$work/large/HRY.ZIP" -@)
rm -rf "$work/src"
records "$work/list/HRY.DAT" 100000 7
dats=$(cd "$work/headers" && ls ./*.DAT | tr '\n' ' ')
zips=$(cd "$work/contents" && ls ./*.ZIP | tr '\n' ' ')
echo "headers: $(du -sh "$work/headers" | cut -f1); archives: $(du -sh "$work/contents" | cut -f1)"
echo "timer: $runs runs of each, in turn; medians, and the median of the pairs' ratios"

cd "$work/headers"
side_b=grep compare "header search" 0.5 "$runs" "$bin/morak find tetris" "grep -ic tetris $dats"
awk -v u="$ours_us" 'BEGIN { exit !(u < 50000) }' || miss "header search under 50 ms"
cd "$work/contents"
unzip_grep="sh -c 'for a in $zips; do unzip -p \$a | grep -ic tetris_score; done'"
side_b="unzip|grep" compare "content search" 1.0 "$runs" "$bin/morak find tetris_score --contents" "$unzip_grep"
unzip_test="sh -c 'for a in $zips; do unzip -tq \$a; done'"
side_b=unzip compare "check" 1.2 "$runs" "$bin/morak check" "$unzip_test"
cd "$work/list"
alone "list GROUP (100,000)" 100 "$bin/morak list HRY"
cd "$work/large"
peak_kb=$(/usr/bin/time -f %M "$bin/morak" find zzqq --contents 2>&1 >/dev/null | tail -1)
((peak_kb < 16000)) || failed=1
printf '%-34s ours %9.2f MB   (target < 16 MB)\n' "memory, contents of 100 MB" \
    "$(awk -v k="$peak_kb" 'BEGIN { print k / 1000 }')"

((failed == 0)) && echo "all targets met" || echo "a target was missed"
exit "$failed"
