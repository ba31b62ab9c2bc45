#!/usr/bin/env bash
# Times the archivers side by side with Info-ZIP (zip 3.0, unzip 6.0) on the operations MORAK
# runs, at three sizes of archive, and measures the peak memory of an add into a large one.
#
#   bench/archivers.sh [DIR]     (DIR holds pkzip, pkunzip, ukaz; default build/libexec/morak)
#
#   SIZES="1k 20k 100M"   the fixtures to use (default all three):
#                         1k    1,000 source-like members, about 0.7 MB
#                         20k   20,000 source-like members, about 11 MB
#                         100M  2,000 random members of 50 KB, about 100 MB
#   RUNS=21               timed runs of each command, after 3 not timed
#
# zip does not sync, so an add or delete is compared with "durable zip": zip followed by
# sync of the archive and its directory, which is what pkzip does. Each figure is the median
# of the ratios ours / Info-ZIP over pairs of runs; the targets are at most 1.0 everywhere, except at most 2.0
# for extracting one member of 20,000; the peak resident size of an add at 20,000 members at
# most 12 MB. The exit status is 1 when a target is missed.
#
# Timing uses bash's own clock (EPOCHREALTIME, bash 5) around each run, ours and Info-ZIP's
# in turn; the peak memory comes from /usr/bin/time.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$(cd "${1:-$here/../build/libexec/morak}" && pwd)"
sizes="${SIZES:-1k 20k 100M}"
runs="${RUNS:-21}"
for tool in pkzip pkunzip ukaz; do
    [[ -x "$bin/$tool" ]] || { echo "no $bin/$tool: build first" >&2; exit 1; }
done
for tool in zip unzip; do
    command -v "$tool" >/dev/null || { echo "Info-ZIP's $tool is needed (apt package $tool)" >&2; exit 1; }
done
if [[ ! -x /usr/bin/time && $(id -u) -eq 0 ]]; then
    apt-get install -y time >/dev/null 2>&1 || true
fi
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (apt package time)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/archivers-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
export MORAK_DRIVE_C="$work"

# Source-like members: N files of about SIZE bytes of C, the same for the same seed.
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
                printf "%s", line > path
            }
            close(path)
        }
    }'
}

# The fixture archive of a size, and the member that extract and delete take.
make_fixture() {
    case $1 in
        1k) source_like src 1000 1750 1 ;;
        20k) source_like src 20000 1000 2 ;;
        100M)
            mkdir -p src
            for i in $(seq -f %07g 1 2000); do head -c 51200 /dev/urandom >"src/R$i.BIN"; done ;;
    esac
    (cd src && ls | zip -q -j ../base.zip -@)
    rm -rf src
}
member_of() { case $1 in 1k) echo F0000500.C ;; 20k) echo F0010000.C ;; 100M) echo R0001000.BIN ;; esac; }

# The file an add stores: 10 KB of source.
source_like new 1 10400 3
head -c 10240 new/F0000001.C >NEW.C
rm -rf new
mkdir out

# One run of a command line, given as a shell would split it, from $work without a shell in
# between; prints its wall time in microseconds (bash's own clock, no process for it).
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

# compare LABEL LIMIT OURS THEIRS [PREPARE_OURS PREPARE_THEIRS]: the two in turn, ours then
# theirs, 3 pairs not counted and RUNS counted, each side's PREPARE (a shell command, not
# timed) before each of its runs; prints both medians and the median of the pairs' ratios, so
# that a machine whose speed drifts still compares like with like.
compare() {
    local label=$1 limit=$2 ours=$3 theirs=$4 prepare_ours=${5:-} prepare_theirs=${6:-}
    local ours_times=() theirs_times=() ratios=()
    for ((n = 0; n < runs + 3; n++)); do
        [[ -n "$prepare_ours" ]] && sh -c "$prepare_ours"
        local a b
        a=$(time_once "$ours")
        [[ -n "$prepare_theirs" ]] && sh -c "$prepare_theirs"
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
    printf '%-28s ours %8.2f ms   Info-ZIP %8.2f ms   ratio %s (target <= %s)\n' "$label" \
        "$(awk -v u="$ours_us" 'BEGIN { print u / 1000 }')" \
        "$(awk -v u="$theirs_us" 'BEGIN { print u / 1000 }')" "$ratio" "$limit"
}

echo "timer: $runs runs of each, in turn with Info-ZIP's; medians, and the median of the pairs' ratios"
for size in $sizes; do
    rm -f base.zip
    make_fixture "$size"
    member=$(member_of "$size")
    cp base.zip ours.zip
    cp base.zip theirs.zip
    sync
    extract_limit=1.0
    [[ $size == 20k ]] && extract_limit=2.0
    echo "$size: $(unzip -Z1 base.zip | wc -l) members, $(du -h base.zip | cut -f1)"
    compare "add 10 KB ($size)" 1.0 \
        "sh -c 'exec $bin/pkzip -a ours.zip NEW.C'" \
        "sh -c 'zip -q -j theirs.zip NEW.C && sync theirs.zip .'"
    compare "delete one member ($size)" 1.0 \
        "sh -c 'exec $bin/pkzip -d ours.zip $member'" \
        "sh -c 'zip -q -d theirs.zip $member && sync theirs.zip .'" \
        "cp base.zip ours.zip && sync ours.zip" "cp base.zip theirs.zip && sync theirs.zip"
    cp base.zip ours.zip
    cp base.zip theirs.zip
    compare "extract one member ($size)" "$extract_limit" \
        "$bin/pkunzip -e -o ours.zip $member out/" \
        "unzip -q -o -j theirs.zip $member -d out"
    compare "list ($size)" 1.0 \
        "sh -c 'exec $bin/ukaz ours.zip >list.ours'" \
        "sh -c 'exec unzip -Z1 theirs.zip >list.theirs'"
    if [[ $size == 20k ]]; then
        cp base.zip ours.zip
        cp base.zip theirs.zip
        peak_kb=$(/usr/bin/time -f %M "$bin/pkzip" -a ours.zip NEW.C 2>&1 >/dev/null | tail -1)
        zip_kb=$(/usr/bin/time -f %M zip -q -j theirs.zip NEW.C 2>&1 >/dev/null | tail -1)
        # Maximum resident size in KB, as /usr/bin/time gives it; "MB" here is 1,000 of those.
        ((peak_kb <= 12000)) || failed=1
        printf '%-28s ours %.2f MB   zip %.2f MB   (target <= 12 MB)\n' "peak memory of add ($size)" \
            "$(awk -v k="$peak_kb" 'BEGIN { print k / 1000 }')" \
            "$(awk -v k="$zip_kb" 'BEGIN { print k / 1000 }')"
    fi
done

((failed == 0)) && echo "all targets met" || echo "a target was missed"
exit "$failed"
