#!/usr/bin/env bash
# Times CI as a 2-core machine with nothing cached runs it: clones this checkout's HEAD into a
# temporary folder, gives ccache a new empty folder, and runs .ci/run there on cores 0 and 1.
# Prints each step's minutes (from the lines .ci/run prints), the processor time, and the whole
# run's wall-clock minutes:   ci.minutes_2_cores: N
# Usage: tools/ci-time.sh [cores, default 0,1]. Other work on those cores makes the figure larger.
# The full log is kept in $KORVAN_CI_TIME_LOG when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."

cores="${1:-0,1}"
work="$(mktemp -d /tmp/korvan-ci-time-XXXXXX)"
trap 'rm -rf "$work"' EXIT

git clone -q --no-hardlinks . "$work/src"
git -C "$work/src" checkout -q --detach "$(git rev-parse HEAD)"
mkdir "$work/ccache"
log="${KORVAN_CI_TIME_LOG:-$work/ci.log}"

start=$(date +%s.%N)
status=0
(
    cd "$work/src"
    # As CI runs it: no terminal, no input, a cache that starts empty.
    CI=true CCACHE_DIR="$work/ccache" taskset -c "$cores" bash .ci/run </dev/null
) >"$log" 2>&1 || status=$?
end=$(date +%s.%N)
# Processor time of the whole run (ci.cpu_minutes), for comparing runs on cores that other work
# shared: the wall-clock figure then grows, this one much less. The kernel adds a process's time
# to its parent's children's counters (cutime, cstime) once the parent has waited for it, so
# this shell's counters now hold the subshell above and all it waited for. (Read from this
# shell's own entry: the process substitution below is a process of its own.)
read -r cpu_user cpu_system < <(sed 's/^.*) //' "/proc/$$/stat" | awk '{ print $14, $15 }')

# .ci/run prints "ci-step: <name> <seconds>" as each step ends.
awk '/^ci-step: / { printf "%-24s %5.1f min\n", $2, $3 / 60 }' "$log"
if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "ci-time: .ci/run failed (exit $status)" >&2
fi
ticks=$(getconf CLK_TCK)
awk -v c=$((cpu_user + cpu_system)) -v t="$ticks" 'BEGIN { printf "ci.cpu_minutes: %.1f\n", c / t / 60 }'
awk -v s="$start" -v e="$end" 'BEGIN { printf "ci.minutes_2_cores: %.1f\n", (e - s) / 60 }'
exit "$status"
