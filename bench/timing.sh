# What the benchmark scripts share: source-like files, a run timed by bash's own clock, medians,
# and the side-by-side comparison of two commands. Sourced, not run.

# Source-like members: N files of about SIZE bytes of C, the same for the same seed. With
# NEEDLE (a probability), a line in about 1 / NEEDLE calls tetris_score, for a search to find.
source_like() {
    local dir=$1 count=$2 size=$3 seed=$4 needle=${5:-0}
    mkdir -p "$dir"
    awk -v N="$count" -v SIZE="$size" -v SEED="$seed" -v DIR="$dir" -v NEEDLE="$needle" '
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
                if (NEEDLE > 0 && rand() < NEEDLE) line = sprintf("    total += tetris_score(%s);\n", b)
                printf "%s", line > path
            }
            close(path)
        }
    }'
}

# COUNT random members of 50 KB in DIR (R00000.BIN ...).
random_members() {
    local dir=$1 count=$2
    mkdir -p "$dir"
    head -c $((count * 51200)) /dev/urandom | split -b 51200 -a 5 -d - "$dir/R"
    (cd "$dir" && for f in R*; do mv "$f" "$f.BIN"; done)
}

# Info-ZIP's zip and unzip, which the figures compare with, and /usr/bin/time for peak memory.
require_infozip_and_time() {
    local tool
    for tool in zip unzip; do
        command -v "$tool" >/dev/null || { echo "Info-ZIP's $tool is needed (apt package $tool)" >&2; exit 1; }
    done
    if [[ ! -x /usr/bin/time && $(id -u) -eq 0 ]]; then
        apt-get install -y time >/dev/null 2>&1 || true
    fi
    [[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (apt package time)" >&2; exit 1; }
}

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
ms() { awk -v u="$1" 'BEGIN { printf "%.2f", u / 1000 }'; }

failed=0
miss() { failed=1; echo "    target missed: $1"; }

# compare LABEL LIMIT RUNS OURS THEIRS [PREPARE_OURS PREPARE_THEIRS]: the two in turn, ours
# then theirs, 3 pairs not counted and RUNS counted, each side's PREPARE (a shell command, not
# timed) before each of its runs; prints both medians and the median of the pairs' ratios, so
# that a machine whose speed drifts still compares like with like. Leaves our median in
# $ours_us.
compare() {
    local label=$1 limit=$2 count=$3 ours=$4 theirs=$5 prepare_ours=${6:-} prepare_theirs=${7:-}
    local ours_times=() theirs_times=() ratios=()
    for ((n = 0; n < count + 3; n++)); do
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
    local theirs_us ratio
    ours_us=$(printf '%s\n' "${ours_times[@]}" | median)
    theirs_us=$(printf '%s\n' "${theirs_times[@]}" | median)
    ratio=$(printf '%s\n' "${ratios[@]}" | median | awk '{ printf "%.2f", $1 }')
    printf '%-34s %s %9s ms   %s %9s ms   ratio %s (target <= %s)\n' "$label" \
        "${side_a:-ours}" "$(ms "$ours_us")" "${side_b:-theirs}" "$(ms "$theirs_us")" "$ratio" "$limit"
    awk -v r="$ratio" -v l="$limit" 'BEGIN { exit !(r > l) }' && miss "$label"
    return 0
}

# alone LABEL LIMIT_MS COMMAND: the median of RUNS ($runs) runs after 3, against a time limit
# (none when LIMIT_MS is empty).
alone() {
    local label=$1 limit=$2 cmd=$3 times=()
    for ((n = 0; n < runs + 3; n++)); do
        local t
        t=$(time_once "$cmd")
        ((n >= 3)) && times+=("$t")
    done
    local ms
    ms=$(printf '%s\n' "${times[@]}" | median | awk '{ print $1 / 1000 }')
    if [[ -z "$limit" ]]; then
        printf '%-34s %9.2f ms\n' "$label" "$ms"
        return 0
    fi
    printf '%-34s ours %9.2f ms   (target < %s ms)\n' "$label" "$ms" "$limit"
    awk -v m="$ms" -v l="$limit" 'BEGIN { exit !(m >= l) }' && miss "$label"
    return 0
}
