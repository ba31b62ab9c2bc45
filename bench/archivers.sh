#!/usr/bin/env bash
# Times the archivers side by side with Info-ZIP on the operations MORAK runs, and measures
# the peak memory of an add into a large archive.
#
#   bench/archivers.sh [BIN_DIR]     (BIN_DIR holds pkzip, pkunzip, ukaz; default build/bin)
#
# hyperfine times the runs when it is installed (as root the script installs it); without it,
# or with BENCH_TIMER=loop, a shell loop around `date +%s%N` does.
#
# Each ratio is our mean time over Info-ZIP's (target at most 1.0); the peak resident size of
# "pkzip -a" into a 100 MB archive should stay under 20 MB.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$(cd "${1:-$here/../build/bin}" && pwd)"
for tool in pkzip pkunzip ukaz; do
    [[ -x "$bin/$tool" ]] || { echo "no $bin/$tool: build first" >&2; exit 1; }
done
for tool in zip unzip; do
    command -v "$tool" >/dev/null || { echo "Info-ZIP's $tool is needed (apt package $tool)" >&2; exit 1; }
done
use_hyperfine() { [[ "${BENCH_TIMER:-}" != loop ]] && command -v hyperfine >/dev/null; }
if [[ "${BENCH_TIMER:-}" != loop ]] && ! command -v hyperfine >/dev/null && [[ $(id -u) -eq 0 ]]; then
    apt-get install -y hyperfine >/dev/null 2>&1 || true
fi
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (apt package time)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/archivers-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
export MORAK_DRIVE_C="$work"

# Fixtures: 1,000 small text members; a 10 KB file to add; 100 MB of incompressible members.
mkdir members big out
filler="$(printf '%0900d' 0)"
for i in $(seq -w 1 1000); do
    printf 'member %s of the catalogue\n%s\n' "$i" "$filler" >"members/FILE$i.TXT"
done
head -c 10240 /dev/urandom | base64 >NEW.TXT
truncate -s 10240 NEW.TXT
(cd members && zip -q -j ../ours.zip ./*.TXT)
cp ours.zip theirs.zip
for i in $(seq -w 1 20); do
    head -c $((5 * 1024 * 1024)) /dev/urandom >"big/BLOB$i.BIN"
done
(cd big && zip -q -j ../large.zip ./*.BIN)

runs=20
ratios=()

# Mean seconds of a command line run from $work, without a shell in between.
mean_of_loop() {
    local start end
    "$@" >/dev/null 2>&1 || true
    start=$(date +%s%N)
    for ((n = 0; n < runs; n++)); do
        "$@" >/dev/null 2>&1
    done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n=$runs 'BEGIN { printf "%.6f", ns / n / 1e9 }'
}

# Times ours against theirs, prints both means and the ratio.
compare() {
    local label="$1" ours="$2" theirs="$3" ours_s theirs_s
    if use_hyperfine; then
        hyperfine -N --warmup 3 --runs "$runs" --style none --export-csv "$work/t.csv" \
            "$ours" "$theirs" >/dev/null
        ours_s=$(awk -F, 'NR == 2 { print $2 }' "$work/t.csv")
        theirs_s=$(awk -F, 'NR == 3 { print $2 }' "$work/t.csv")
    else
        read -r -a ours_cmd <<<"$ours"
        read -r -a theirs_cmd <<<"$theirs"
        ours_s=$(mean_of_loop "${ours_cmd[@]}")
        theirs_s=$(mean_of_loop "${theirs_cmd[@]}")
    fi
    local ratio
    ratio=$(awk -v a="$ours_s" -v b="$theirs_s" 'BEGIN { printf "%.2f", a / b }')
    ratios+=("$ratio")
    printf '%-34s ours %8.2f ms   Info-ZIP %8.2f ms   ratio %s\n' "$label" \
        "$(awk -v s="$ours_s" 'BEGIN { print s * 1000 }')" \
        "$(awk -v s="$theirs_s" 'BEGIN { print s * 1000 }')" "$ratio"
}

echo "timer: $(use_hyperfine && echo hyperfine || echo "shell loop"), $runs runs each"
compare "add 10 KB into 1,000 members" "$bin/pkzip -a OURS $work/NEW.TXT" \
    "zip -q -j theirs.zip $work/NEW.TXT"
compare "list 1,000 members" "$bin/ukaz OURS" "unzip -Z1 theirs.zip"
compare "extract one member" "$bin/pkunzip -e -o OURS FILE0500.TXT $work/out" \
    "unzip -q -o -j theirs.zip FILE0500.TXT -d $work/out"

peak_kb=$(/usr/bin/time -v "$bin/pkzip" -a LARGE "$work/NEW.TXT" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
printf '%-34s %d KB (%.1f MB, target under 20 MB)\n' "peak RSS of add into 100 MB" \
    "$peak_kb" "$(awk -v k="$peak_kb" 'BEGIN { print k / 1024 }')"

status=0
for ratio in "${ratios[@]}"; do
    awk -v r="$ratio" 'BEGIN { exit !(r > 1.0) }' && status=1
done
((peak_kb < 20 * 1024)) || status=1
((status == 0)) && echo "all targets met" || echo "a target was missed"
exit "$status"
