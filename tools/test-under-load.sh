#!/usr/bin/env bash
# Runs the whole test suite RUNS times (default 5) on two cores beside a CPU load on the same
# cores, the way a busy 2-core machine runs it, and prints each test that failed in any run with
# how often it failed. Exits non-zero when any test failed.
#
#     tools/test-under-load.sh [--asan] [RUNS]
#
# --asan (or KORVAN_LOAD_TREE=asan) runs the AddressSanitizer and UBSan tree that
# tools/test-sanitized.sh builds, with its options: the sanitizers stretch every timing window
# two to three times. KORVAN_LOAD_CPUS picks the cores (default 0,1), KORVAN_LOAD_PROCESSES the
# number of busy processes beside the suite (default one a core), KORVAN_BUILD_DIR the build
# folder of the Release tree. The build runs first, with the caller's cores; each run's ctest
# output is kept in <build>/test-under-load/run-N.log.
set -euo pipefail
cd "$(dirname "$0")/.."

tree="${KORVAN_LOAD_TREE:-release}"
if [ "${1:-}" = "--asan" ]; then
    tree=asan
    shift
fi
runs="${1:-5}"
cpus="${KORVAN_LOAD_CPUS:-0,1}"

case "$runs" in
    '' | *[!0-9]*)
        echo "usage: $0 [--asan] [RUNS]" >&2
        exit 2
        ;;
esac

./tools/setup.sh
case "$tree" in
    release)
        build_dir="${KORVAN_BUILD_DIR:-build}"
        ./tools/build.sh
        timeout=300
        ;;
    asan)
        . tools/sanitizer-trees.sh
        build_dir="$asan_build_dir"
        KORVAN_BUILD_DIR="$build_dir" KORVAN_CMAKE_ARGS="$asan_cmake_args" ./tools/build.sh
        asan_test_environment
        timeout=600
        ;;
    *)
        echo "$0: KORVAN_LOAD_TREE is release or asan, not $tree" >&2
        exit 2
        ;;
esac

# The same -j as tools/test.sh, which takes nproc: on these cores, as many as there are.
jobs=$(taskset -c "$cpus" nproc)
load_processes="${KORVAN_LOAD_PROCESSES:-$jobs}"

load_pids=()
stop_load() {
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${load_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    load_pids=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

for _ in $(seq 1 "$load_processes"); do
    taskset -c "$cpus" bash -c 'while :; do :; done' &
    load_pids+=("$!")
done

log_dir="$build_dir/test-under-load"
mkdir -p "$log_dir"
rm -f "$log_dir"/run-*.log

declare -A failures=()
for run in $(seq 1 "$runs"); do
    log="$log_dir/run-$run.log"
    started=$(date +%s)
    status=0
    taskset -c "$cpus" ./tools/with-display.sh \
        ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout "$timeout" >"$log" 2>&1 || status=$?

    # ctest's closing list: "  12 - Suite.Name (Failed)", "(Timeout)", "(SEGFAULT)", ...
    failed=$(sed -n '/^The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]\+ - \(.*\) (.*)$/\1/p')
    if [ "$status" -ne 0 ] && [ -z "$failed" ]; then
        failed="(the run itself, exit status $status: see $log)"
    fi
    while IFS= read -r name; do
        [ -n "$name" ] && failures["$name"]=$((${failures["$name"]:-0} + 1))
    done <<<"$failed"

    summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no ctest summary")
    echo "run $run of $runs: $summary ($(($(date +%s) - started)) s)"
done

stop_load

if [ ${#failures[@]} -eq 0 ]; then
    echo "no failures in $runs runs of the $tree tree on cores $cpus beside $load_processes busy processes"
    exit 0
fi

echo "failed tests in $runs runs of the $tree tree on cores $cpus beside $load_processes busy processes:"
for name in "${!failures[@]}"; do
    printf '%3d  %s\n' "${failures[$name]}" "$name"
done | sort -k2
exit 1
