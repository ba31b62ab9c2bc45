#!/usr/bin/env bash
# Times morak import and morak export side by side with what a user would do instead, and
# measures an import's peak memory, on a catalogue of the build's own program and archivers.
#
#   bench/import.sh [BUILD]      (BUILD holds bin/morak and libexec/morak; default build)
#
#   RUNS=11         timed runs of the import and the export, after 3 not timed
#   RUNS_ADDS=3     timed runs of the 1,000 adds, which take many seconds each
#   FILES=100000    the files of the import whose peak memory is measured
#
# Targets (the exit status is 1 when one is missed):
#   import of 1,000 files of 10 KB into an empty group, against durable zip -r of the same
#     files (zip -r, then sync of the archive and its directory)                   <= 1.0
#   import of those 1,000 files, against 1,000 morak add runs of them              <= 0.05
#   peak resident size importing 100,000 files (the largest of morak and pkzip)    < 32 MB
#   export of a 100 MB group (2,000 random files of 50 KB), against unzip -o -q -d into a
#     directory, then sync -f of it                                                <= 1.0
# Each import starts from an empty group and each export into an empty directory: before
# each run (not timed) the group or the directory is made so again, and synced. Each figure
# is the median of the ratios over pairs of runs, ours then theirs in turn.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=bench/timing.sh
source "$here/timing.sh"
build="$(cd "${1:-$here/../build}" && pwd)"
morak="$build/bin/morak"
helpers="$build/libexec/morak"
runs="${RUNS:-11}"
runs_adds="${RUNS_ADDS:-3}"
files="${FILES:-100000}"
for program in "$morak" "$helpers/pkzip" "$helpers/pkunzip" "$helpers/ukaz"; do
    [[ -x "$program" ]] || { echo "no $program: build first" >&2; exit 1; }
done
require_infozip_and_time

work="$(mktemp -d "${TMPDIR:-/tmp}/import-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

# A catalogue of a fresh installation in C:\MORAK, the archivers linked at C:\.
mkdir -p c/MORAK
find "$here/../install" -maxdepth 1 -type f -exec cp {} c/MORAK/ \;
for tool in pkzip pkunzip ukaz; do
    ln -s "$helpers/$tool" "c/${tool^^}.EXE"
done
export MORAK_DRIVE_C="$work/c"
catalogue="$work/c/MORAK"
# GAMES empty again, on the disk.
empty_group="rm -f $catalogue/HRY.DAT $catalogue/HRY.ZIP && printf ' 0 \\r\\n' >$catalogue/HRY.IDX && sync -f $catalogue"
in_catalogue() { echo "sh -c 'cd $catalogue && exec $*'"; }

# Source-like files of 10 KB.
source_like ten 1000 10240 7

echo "timer: runs of each in turn; medians, and the median of the pairs' ratios"
side_b="zip -r" compare "import 1,000 x 10 KB / durable zip -r" 1.0 "$runs" \
    "$(in_catalogue "$morak" import GAMES "$work/ten")" \
    "sh -c 'zip -q -r theirs.zip ten && sync theirs.zip .'" \
    "$empty_group" "rm -f theirs.zip && sync -f ."

cat >adds.sh <<EOF
cd "$catalogue"
for f in "$work"/ten/*; do "$morak" add GAMES "\$f" || exit 1; done
EOF
side_b="1,000 adds" compare "import 1,000 x 10 KB / 1,000 morak add" 0.05 "$runs_adds" \
    "$(in_catalogue "$morak" import GAMES "$work/ten")" \
    "sh $work/adds.sh" "$empty_group" "$empty_group"

# The peak resident size of the largest process an import waits for: morak, or its pkzip.
source_like many "$files" 100 11
sh -c "$empty_group"
peak_kb=$(cd "$catalogue" && /usr/bin/time -f %M "$morak" import GAMES "$work/many" 2>&1 >/dev/null | tail -1)
filed=$(cd "$catalogue" && "$morak" list GAMES | wc -l)
printf '%-40s %9s MB   (%s files filed; target < 32 MB)\n' "peak memory importing $files files" \
    "$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')" "$filed"
((peak_kb < 32 * 1024 && filed == files)) || miss "peak memory importing $files files"
rm -rf many

random_members big 2000
sh -c "$empty_group"
(cd "$catalogue" && "$morak" import GAMES "$work/big" >/dev/null)
cp "$catalogue/HRY.ZIP" theirs.zip
side_b="unzip -d, sync -f" compare "export 100 MB (2,000 x 50 KB) / unzip" 1.0 "$runs" \
    "$(in_catalogue "$morak" export GAMES "$work/out")" \
    "sh -c 'unzip -o -q theirs.zip -d unzipped && sync -f unzipped'" \
    "rm -rf out && sync -f ." "rm -rf unzipped && sync -f ."

((failed == 0)) && echo "all targets met" || echo "a target was missed"
exit "$failed"
