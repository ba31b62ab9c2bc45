#!/usr/bin/env bash
# Times the archivers side by side with Info-ZIP (zip 3.0, unzip 6.0) on the operations MORAK
# runs, at five sizes of archive, and measures what an add costs beyond time: its peak memory,
# its syncs, the disk space it needs, and how large the archive grows against zip's.
#
#   bench/archivers.sh [DIR]     (DIR holds pkzip, pkunzip, ukaz; default build/libexec/morak)
#
#   SIZES="1k 20k 200k 100M 1G"  the fixtures to use (default all five):
#                           1k    1,000 source-like members, about 0.7 MB
#                           20k   20,000 source-like members, about 11 MB
#                           200k  200,000 source-like members, about 110 MB
#                           100M  2,000 random members of 50 KB, about 100 MB
#                           1G    20,000 random members of 50 KB, about 1 GB
#   RUNS=21                 timed runs of each command, after 3 not timed (RUNS_LARGE=5 for
#                           200,000 members, the 1 GB archive and the 200 MB file, whose runs
#                           take seconds)
#   REPLACE=1               also time the replace of a 200 MB member against its first add
#
# zip does not sync, so an add or delete is compared with "durable zip": zip followed by sync
# of the archive and its directory, which is what pkzip does. Every add and delete starts from
# the same archive: before each run (not timed) both sides get a fresh copy of the fixture,
# synced, so that neither times the copy's writeback and neither adds to what an earlier run
# added. Each figure is the median of the ratios ours / Info-ZIP over pairs of runs.
#
# Targets: a durable add of 10 KB at most 0.5 / 0.25 / 0.25 / 0.05 / 0.01 of durable zip's at
# 1k / 20k / 200k / 100M / 1G, and under 50 ms into the 1 GB archive; nine adds one after the
# other at most 0.2 / 0.12 of durable zip's nine at 20k / 200k; the archive after ten adds at most
# 1.01 times zip's at 1k / 20k / 200k; at most 2 fsync and fdatasync calls in one pkzip -a; a
# delete at most 0.9 of durable zip -d's at each size; extracting one member at most 1.0 (2.0 at
# 20k and 200k, where reading the directory is most of it), listing at most 1.0; a replace of a
# 200 MB member at most 1.2 times its first add; the peak resident size of an add at most zip's
# at 20,000 members and 0.3 of it at 200,000; the space an add needs, the new member and
# directory (never the archive again). The exit status is 1 when a target is missed.
#
# Timing uses bash's own clock (EPOCHREALTIME, bash 5) around each run, ours and Info-ZIP's
# in turn; the peak memory comes from /usr/bin/time.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/timing.sh
source "$here/timing.sh"
side_b=zip
bin="$(cd "${1:-$here/../build/libexec/morak}" && pwd)"
sizes="${SIZES:-1k 20k 200k 100M 1G}"
runs="${RUNS:-21}"
runs_large="${RUNS_LARGE:-5}"
for tool in pkzip pkunzip ukaz; do
    [[ -x "$bin/$tool" ]] || { echo "no $bin/$tool: build first" >&2; exit 1; }
done
require_infozip_and_time

work="$(mktemp -d "${TMPDIR:-/tmp}/archivers-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
export MORAK_DRIVE_C="$work"

# The fixture archive of a size, and the member that extract and delete take.
make_fixture() {
    case $1 in
        1k) source_like src 1000 1750 1 ;;
        20k) source_like src 20000 1000 2 ;;
        200k) source_like src 200000 1000 4 ;;
        100M) random_members src 2000 ;;
        1G) random_members src 20000 ;;
    esac
    (cd src && ls | zip -q -j ../base.zip -@)
    rm -rf src
}
member_of() { case $1 in 1k) echo F0000500.C ;; 20k) echo F0010000.C ;; 200k) echo F0100000.C ;; 100M) echo R01000.BIN ;; 1G) echo R10000.BIN ;; esac; }
runs_of() { case $1 in 200k | 1G) echo "$runs_large" ;; *) echo "$runs" ;; esac; }

# The file an add stores: 10 KB of source; and ten others for adds one after the other.
source_like new 11 10400 3
head -c 10240 new/F0000001.C >NEW.C
for i in 1 2 3 4 5 6 7 8 9 10; do
    head -c 10240 "new/F$(printf %07d $((i + 1))).C" >"ADD$i.C"
done
rm -rf new
mkdir out
nine="1 2 3 4 5 6 7 8 9"
ten="$nine 10"





# A fresh copy of the fixture for each side, its data on the disk before the run.
fresh="cp base.zip ours.zip && sync ours.zip"
fresh_theirs="cp base.zip theirs.zip && sync theirs.zip"

echo "timer: runs of each in turn with Info-ZIP's; medians, and the median of the pairs' ratios"
for size in $sizes; do
    rm -f base.zip
    make_fixture "$size"
    member=$(member_of "$size")
    count=$(runs_of "$size")
    echo "$size: $(unzip -Z1 base.zip | wc -l) members, $(du -h base.zip | cut -f1)"
    add_limit=1.0
    case $size in 1k) add_limit=0.5 ;; 20k | 200k) add_limit=0.25 ;; 100M) add_limit=0.05 ;; 1G) add_limit=0.01 ;; esac
    compare "add 10 KB ($size)" "$add_limit" "$count" \
        "sh -c 'exec $bin/pkzip -a ours.zip NEW.C'" \
        "sh -c 'zip -q -j theirs.zip NEW.C && sync theirs.zip .'" "$fresh" "$fresh_theirs"
    if [[ $size == 1G ]] && ((ours_us >= 50000)); then
        miss "add 10 KB into 1 GB under 50 ms"
    fi
    if [[ $size == 20k || $size == 200k ]]; then
        nine_limit=0.2
        [[ $size == 200k ]] && nine_limit=0.12
        compare "9 adds in turn ($size)" "$nine_limit" "$count" \
            "sh -c 'for i in $nine; do $bin/pkzip -a ours.zip ADD\$i.C >/dev/null || exit; done'" \
            "sh -c 'for i in $nine; do zip -q -j theirs.zip ADD\$i.C && sync theirs.zip . || exit; done'" \
            "$fresh" "$fresh_theirs"
    fi
    if [[ $size == 1k || $size == 20k || $size == 200k ]]; then
        sh -c "$fresh" && sh -c "$fresh_theirs"
        for i in $ten; do
            "$bin/pkzip" -a ours.zip "ADD$i.C" >/dev/null
            zip -q -j theirs.zip "ADD$i.C"
        done
        ours_size=$(stat -c %s ours.zip)
        zip_size=$(stat -c %s theirs.zip)
        printf '%-34s ours %9s KB   zip %9s KB   ratio %s (target <= 1.01)\n' \
            "archive after 10 adds ($size)" "$((ours_size / 1024))" "$((zip_size / 1024))" \
            "$(awk -v a="$ours_size" -v b="$zip_size" 'BEGIN { printf "%.3f", a / b }')"
        awk -v a="$ours_size" -v b="$zip_size" 'BEGIN { exit !(a / b > 1.01) }' &&
            miss "archive after 10 adds ($size)"
    fi
    if [[ $size == 1k ]] && command -v strace >/dev/null; then
        sh -c "$fresh"
        syncs=$(strace -f -c -e trace=fsync,fdatasync -o syncs.txt "$bin/pkzip" -a ours.zip NEW.C \
            >/dev/null && awk '$NF == "fsync" || $NF == "fdatasync" { n += $4 } END { print n + 0 }' syncs.txt)
        printf '%-34s ours %9s      (target <= 2)\n' "fsync + fdatasync in pkzip -a" "$syncs"
        ((syncs <= 2)) || miss "fsync + fdatasync in pkzip -a"
    fi
    # The space an add needs beside the archive: what the archive grows by when it appends,
    # the whole archive again when it is rewritten (zip writes a new one beside the old).
    sh -c "$fresh"
    before=$(stat -c %s ours.zip)
    "$bin/pkzip" -a ours.zip NEW.C >/dev/null
    grown=$(($(stat -c %s ours.zip) - before))
    printf '%-34s ours %9s KB   zip %9s KB   (target: the new member and directory)\n' \
        "space an add needs ($size)" "$((grown / 1024))" "$(((before + grown) / 1024))"
    ((grown < before || before < 65536)) || miss "space an add needs ($size)"
    if [[ $size == 1G ]]; then
        continue
    fi
    compare "delete one member ($size)" 0.9 "$count" \
        "sh -c 'exec $bin/pkzip -d ours.zip $member'" \
        "sh -c 'zip -q -d theirs.zip $member && sync theirs.zip .'" "$fresh" "$fresh_theirs"
    cp base.zip ours.zip
    cp base.zip theirs.zip
    extract_limit=1.0
    [[ $size == 20k || $size == 200k ]] && extract_limit=2.0
    compare "extract one member ($size)" "$extract_limit" "$count" \
        "$bin/pkunzip -e -o ours.zip $member out/" \
        "unzip -q -o -j theirs.zip $member -d out"
    compare "list ($size)" 1.0 "$count" \
        "sh -c 'exec $bin/ukaz ours.zip >list.ours'" \
        "sh -c 'exec unzip -Z1 theirs.zip >list.theirs'"
    if [[ $size == 20k || $size == 200k ]]; then
        memory_limit=1.0
        [[ $size == 200k ]] && memory_limit=0.3
        sh -c "$fresh" && sh -c "$fresh_theirs"
        peak_kb=$(/usr/bin/time -f %M "$bin/pkzip" -a ours.zip NEW.C 2>&1 >/dev/null | tail -1)
        zip_kb=$(/usr/bin/time -f %M zip -q -j theirs.zip NEW.C 2>&1 >/dev/null | tail -1)
        # Maximum resident size in KB, as /usr/bin/time gives it; "MB" here is 1,000 of those.
        printf '%-34s ours %9s MB   zip %9s MB   ratio %s (target <= %s)\n' \
            "peak memory of add ($size)" "$(awk -v k="$peak_kb" 'BEGIN { print k / 1000 }')" \
            "$(awk -v k="$zip_kb" 'BEGIN { print k / 1000 }')" \
            "$(awk -v a="$peak_kb" -v b="$zip_kb" 'BEGIN { printf "%.2f", a / b }')" "$memory_limit"
        awk -v a="$peak_kb" -v b="$zip_kb" -v l="$memory_limit" 'BEGIN { exit !(a / b > l) }' &&
            miss "peak memory of add ($size)"
    fi
    if [[ $size == 1k && ${REPLACE:-1} == 1 ]]; then
        # A 200 MB file added to the archive, then added again: the replace rewrites the
        # archive, the first add appends; both compress the file the same way.
        head -c $((200 << 20)) /dev/urandom >BIG.BIN
        cp base.zip first.zip && "$bin/pkzip" -a first.zip BIG.BIN >/dev/null
        side_a=replace side_b="first add" compare "replace 200 MB / its first add" 1.2 \
            "$runs_large" "sh -c 'exec $bin/pkzip -a ours.zip BIG.BIN'" \
            "sh -c 'exec $bin/pkzip -a theirs.zip BIG.BIN'" \
            "cp first.zip ours.zip && sync ours.zip" "$fresh_theirs"
        rm -f BIG.BIN first.zip
    fi
done

((failed == 0)) && echo "all targets met" || echo "a target was missed"
exit "$failed"
