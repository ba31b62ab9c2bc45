#!/usr/bin/env bash
# Times a start to its first frame: build/bin/morak in a pseudo-terminal of 80 x 25 on a demo
# installation, from the exec until the main window's Quit button has reached the terminal.
#
#   bench/start.sh [BIN_DIR [OTHER_BIN_DIR]]   (each holds morak; default build/bin)
#
# With a second build, the two start in turn, and the median of the ratios BIN / OTHER of each
# pair is printed as well, so a machine whose speed drifts still compares like with like.
#
#   RUNS=21   timed starts, after 3 not timed
#
# Prints the median and the quartiles in milliseconds. Each start is ended by SIGKILL once its
# frame is seen, which leaves the demo as it was (a start writes nothing it needs to finish).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$(cd "${1:-$here/../build/bin}" && pwd)"
runs="${RUNS:-21}"
other="${2:+$(cd "$2" && pwd)}"
for b in "$bin" ${other:+"$other"}; do
    [[ -x "$b/morak" ]] || { echo "no $b/morak: build first" >&2; exit 1; }
done
command -v python3 >/dev/null || { echo "python3 is needed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MORAK_BIN="$bin" "$here/../scripts/setup-demo" "$work/demo" >/dev/null

python3 - "$work/demo/drive_c" "$runs" "$bin/morak" ${other:+"$other/morak"} <<'EOF'
import fcntl, os, pty, select, signal, statistics, struct, sys, termios, time

drive_c, runs, programs = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
env = dict(os.environ, TERM="xterm-256color", MORAK_DRIVE_C=drive_c, LANG="C.UTF-8")

def start(morak):
    began = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(os.path.join(drive_c, "MORAK"))
        os.execve(morak, [morak], env)
    seen = b""
    try:
        while b"Quit" not in seen:
            ready, _, _ = select.select([fd], [], [], 10)
            if not ready:
                raise SystemExit("no first frame within 10 s")
            seen = seen[-16:] + os.read(fd, 65536)
        return (time.monotonic() - began) * 1000
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        os.close(fd)

for _ in range(3):
    for morak in programs:
        start(morak)
times = {morak: [] for morak in programs}
for _ in range(runs):
    for morak in programs:
        times[morak].append(start(morak))
for morak in programs:
    q = statistics.quantiles(times[morak], n=4)
    print(f"start to first frame  median {statistics.median(times[morak]):.1f} ms  "
          f"quartiles {q[0]:.1f} / {q[2]:.1f} ms  ({runs} runs of {morak})")
if len(programs) == 2:
    ratios = [a / b for a, b in zip(times[programs[0]], times[programs[1]])]
    print(f"ratio {statistics.median(ratios):.2f} (median of {runs} pairs)")
EOF
