#!/usr/bin/env bash
# Times MORAK's readers of an archive on the archives other archivers read though they are odd,
# side by side with the same readers on the ordinary archive they were made from, and the check
# of an archive whose members overlap, which every reader refuses before it reads any data.
#
#   bench/readers.sh [BIN_DIR]     (BIN_DIR holds morak; default build/bin; the archivers lie
#                                   in BIN_DIR/../libexec/morak)
#
#   RUNS=21   timed runs of each command, after 3 not timed
#
# The figures and their targets:
#   overlap   2,000 records that all point at one local header of 50 MiB of zeros: morak check
#             of the group under 1 s (Info-ZIP's unzip -t, refusing it too, beside it)
#   odd       20,000 source-like members (11 MB, made by zip), and three odd copies: 4 KB in
#             front that the offsets leave out, a comment cut short, every record overstating
#             its member's sizes by 100 bytes. ukaz, pkunzip of one member, morak show of one
#             member and morak check of the group, each at most 1.1 of its time on the
#             ordinary archive
# Each ratio is the median of the ratios odd / ordinary over pairs of runs taken in turn, so a
# machine whose speed drifts still compares like with like. The exit status is 1 when a target
# is missed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/timing.sh
source "$here/timing.sh"
bin="$(cd "${1:-$here/../build/bin}" && pwd)"
tools="$(cd "$bin/../libexec/morak" && pwd)"
runs="${RUNS:-21}"
for tool in "$bin/morak" "$tools/ukaz" "$tools/pkunzip"; do
    [[ -x "$tool" ]] || { echo "no $tool: build first" >&2; exit 1; }
done
for tool in zip unzip python3; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/readers-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export MORAK_DRIVE_C="$work"

# COUNT records naming F0000001.C and on, as source_like names its files.
records() {
    awk -v N="$2" 'BEGIN {
        for (i = 1; i <= N; i++) {
            printf "%-30.30s%-25.25s%-12.12s%-10.10s%-10.10s%-20.20s", "Part " i, "Morak Software Works", sprintf("F%07d.C", i), "1997-03-07", "C", "MORAK samples"
        }
    }' >"$1"
}

# A catalogue of one group in its own directory: the group list, the records, the counter, and
# the archive given.
group() {
    local dir=$1 archive=$2 count=$3
    mkdir -p "$dir"
    cp "$here/../install/SKUPINY.CIT" "$dir/"
    records "$dir/HRY.DAT" "$count"
    printf ' %d \r\n' "$count" >"$dir/HRY.IDX"
    cp "$archive" "$dir/HRY.ZIP"
}

# The odd copies of an archive, as the tests' table makes them, written by Python byte by byte.
make_odd() {
    python3 - "$@" <<'EOF'
import struct, sys
source, prefixed, commented, overstated = sys.argv[1:]
data = open(source, "rb").read()
end = data.rfind(b"PK\x05\x06")
open(prefixed, "wb").write(b"#!/bin/sh\n" + b"#" * 4085 + b"\n" + data)
cut = bytearray(data[:end + 22])
struct.pack_into("<H", cut, end + 20, 64)
open(commented, "wb").write(bytes(cut) + b"a comment cut short" * 2)
count, size, offset = struct.unpack_from("<HII", data, end + 10)
grown = bytearray(data)
at = offset
for _ in range(count):
    flags, method = struct.unpack_from("<HH", grown, at + 8)
    csize, usize = struct.unpack_from("<II", grown, at + 20)
    if method == 8 and not flags & 8:
        struct.pack_into("<II", grown, at + 20, csize + 100, usize + 100)
    name, extra, comment = struct.unpack_from("<HHH", grown, at + 28)
    at += 46 + name + extra + comment
open(overstated, "wb").write(bytes(grown))
EOF
}

# 2,000 records of one local header holding 50 MiB of zeros.
make_overlap() {
    python3 - "$1" <<'EOF'
import struct, sys, zlib
data = bytes(50 << 20)
packer = zlib.compressobj(6, zlib.DEFLATED, -15)
packed = packer.compress(data) + packer.flush()
crc = zlib.crc32(data)
local = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 8, 0, 0x2a43, crc, len(packed), len(data), 9, 0)
body = local + b"O0000.TXT" + packed
directory = b""
for i in range(2000):
    directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, 0, 8, 0, 0x2a43, crc,
                             len(packed), len(data), 9, 0, 0, 0, 0, 0, 0) + b"O%04d.TXT" % i
end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 2000, 2000, len(directory), len(body), 0)
open(sys.argv[1], "wb").write(body + directory + end)
EOF
}

echo "making the fixtures in $work"
source_like "$work/src" 20000 1000 2
(cd "$work/src" && ls | zip -q -j "$work/plain.zip" -@)
rm -rf "$work/src"
make_odd "$work/plain.zip" "$work/prefix.zip" "$work/comment.zip" "$work/overstated.zip"
make_overlap "$work/overlap.zip"
for kind in plain prefix comment overstated; do
    group "$work/$kind" "$work/$kind.zip" 20000
done
group "$work/overlap" "$work/overlap.zip" 0
mkdir -p "$work/out"
echo "timer: $runs runs of each, in turn; medians, and the median of the pairs' ratios"

cd "$work/overlap"
alone "check, 2,000 overlapping members" 1000 "$bin/morak check HRY"
alone "unzip -t refusing them too" "" "unzip -tq HRY.ZIP"

member=F0010000.C
for kind in prefix comment overstated; do
    side_a=$kind side_b=plain compare "list ($kind)" 1.1 "$runs" \
        "sh -c 'exec $tools/ukaz $work/$kind/HRY.ZIP >/dev/null 2>&1'" \
        "sh -c 'exec $tools/ukaz $work/plain/HRY.ZIP >/dev/null 2>&1'"
    side_a=$kind side_b=plain compare "extract one member ($kind)" 1.1 "$runs" \
        "$tools/pkunzip -e -o $work/$kind/HRY.ZIP $member $work/out/" \
        "$tools/pkunzip -e -o $work/plain/HRY.ZIP $member $work/out/"
    side_a=$kind side_b=plain compare "show one member ($kind)" 1.1 "$runs" \
        "sh -c 'cd $work/$kind && exec $bin/morak show HRY $member'" \
        "sh -c 'cd $work/plain && exec $bin/morak show HRY $member'"
    side_a=$kind side_b=plain compare "check the group ($kind)" 1.1 "$runs" \
        "sh -c 'cd $work/$kind && exec $bin/morak check HRY'" \
        "sh -c 'cd $work/plain && exec $bin/morak check HRY'"
done

((failed == 0)) && echo "all targets met" || echo "a target was missed"
exit "$failed"
