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

# Source-like members: N files of about SIZE bytes of C, one line in 500 calling tetris_score;
# the same for the same seed.
source_like() {
    local dir=$1 count=$2 size=$3 seed=$4
    mkdir -p "$dir"
    awk -v N="$count" -v SIZE="$size" -v SEED="$seed" -v DIR="$dir" '
    BEGIN {
        srand(SEED)
        split("int char long void static const unsigned struct return if else while for size_t", kw, " ")
        split("count index buffer length name value result record group entry member file offset total first last next", id, " ")
        for (f = 1; f <= N; f++) {
            path = sprintf("%s/F%07d.C", DIR, f)
            printf "/* part %d of the catalogue */\n#include <stdio.h>\n\n", f > path
            for (bytes = 0; bytes < SIZE; bytes += length(line)) {
                a = id[int(rand() * 18) + 1]; b = id[int(rand() * 18) + 1]; k = kw[int(rand() * 15) + 1]
                line = sprintf("static %s %s_%d(%s %s) { return %s * %d + %d; }\n", k, a, int(rand() * 1000), k, b, b, int(rand() * 100), int(rand() * 10))
                if (rand() < 0.002) line = sprintf("    total += tetris_score(%s);\n", b)
                printf "%s", line > path
            }
            close(path)
        }
    }'
}

time_once() {
    local -a cmd
    eval "cmd=($1)"
    local start=${EPOCHREALTIME/./}
    "${cmd[@]}" >/dev/null 2>&1 || true
    local end=${EPOCHREALTIME/./}
    echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

failed=0

# compare LABEL LIMIT OURS THEIRS: the two in turn, 3 pairs not counted and RUNS counted;
# prints both medians and the median of the pairs' ratios.
compare() {
    local label=$1 limit=$2 ours=$3 theirs=$4
    local ours_times=() theirs_times=() ratios=()
    for ((n = 0; n < runs + 3; n++)); do
        local a b
        a=$(time_once "$ours")
        b=$(time_once "$theirs")
        if ((n >= 3)); then
            ours_times+=("$a")
            theirs_times+=("$b")
            ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')")
        fi
    done
    local ours_us theirs_us ratio
    ours_us=$(printf '%s\n' "${ours_times[@]}" | median)
    theirs_us=$(printf '%s\n' "${theirs_times[@]}" | median)
    ratio=$(printf '%s\n' "${ratios[@]}" | median | awk '{ printf "%.2f", $1 }')
    awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }' && failed=1
    printf '%-26s ours %8.2f ms   theirs %8.2f ms   ratio %s (target <= %s)\n' "$label" \
        "$(awk -v u="$ours_us" 'BEGIN { print u / 1000 }')" \
        "$(awk -v u="$theirs_us" 'BEGIN { print u / 1000 }')" "$ratio" "$limit"
    last_ours_ms=$(awk -v u="$ours_us" 'BEGIN { print u / 1000 }')
}

# alone LABEL LIMIT_MS COMMAND: the median of RUNS runs after 3, against a time limit.
alone() {
    local label=$1 limit=$2 cmd=$3 times=()
    for ((n = 0; n < runs + 3; n++)); do
        local t
        t=$(time_once "$cmd")
        ((n >= 3)) && times+=("$t")
    done
    local ms
    ms=$(printf '%s\n' "${times[@]}" | median | awk '{ print $1 / 1000 }')
    awk -v m="$ms" -v l="$limit" 'BEGIN { exit !(m >= l) }' && failed=1
    printf '%-26s ours %8.2f ms   (target < %s ms)\n' "$label" "$ms" "$limit"
}

echo "making the fixtures in $work"
export MORAK_DRIVE_C="$work"
mkdir -p "$work/headers" "$work/contents" "$work/large" "$work/list"
seed=1
for base in $bases; do
    records "$work/headers/$base.DAT" 10000 "$seed"
    records "$work/contents/$base.DAT" 1000 "$seed"
    printf ' 1000 \r\n' >"$work/contents/$base.IDX"
    source_like "$work/src" 1000 1750 "$seed"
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
compare "header search" 0.5 "$bin/morak find tetris" "grep -ic tetris $dats"
awk -v m="$last_ours_ms" 'BEGIN { exit !(m >= 50) }' && failed=1
cd "$work/contents"
unzip_grep="sh -c 'for a in $zips; do unzip -p \$a | grep -ic tetris_score; done'"
compare "content search" 1.0 "$bin/morak find tetris_score --contents" "$unzip_grep"
unzip_test="sh -c 'for a in $zips; do unzip -tq \$a; done'"
compare "check" 1.2 "$bin/morak check" "$unzip_test"
cd "$work/list"
alone "list GROUP (100,000)" 100 "$bin/morak list HRY"
cd "$work/large"
peak_kb=$(/usr/bin/time -f %M "$bin/morak" find zzqq --contents 2>&1 >/dev/null | tail -1)
((peak_kb < 16000)) || failed=1
printf '%-26s ours %.2f MB   (target < 16 MB)\n' "memory, contents of 100 MB" \
    "$(awk -v k="$peak_kb" 'BEGIN { print k / 1000 }')"

((failed == 0)) && echo "all targets met" || echo "a target was missed"
exit "$failed"
