#!/usr/bin/env bash
# Builds the processor, UI and update tests with ThreadSanitizer (clang) into build-tsan/ (or
# $KORVAN_TSAN_BUILD_DIR, see tools/sanitizer-trees.sh) and runs the processor tests and the
# editor's monkey, which edit the sound on the message thread while another thread renders, and
# the update tests, whose queries and downloads run on worker threads. Any race report fails the
# run (tools/tsan-suppressions.txt names the one report from inside JUCE). Arguments go to the
# processor tests.
#
# Each test process is mostly one busy thread, and ThreadSanitizer makes each several times
# slower: run one after another they leave all but one core idle. So they run side by side, each
# on a display of its own, the processor tests split into $KORVAN_TSAN_SHARDS parts (default 3)
# by GoogleTest's sharding; each part's output is shown, in order, when all are done.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh

. tools/sanitizer-trees.sh
build_dir="$tsan_build_dir"
KORVAN_BUILD_DIR="$build_dir" KORVAN_CMAKE_ARGS="$tsan_cmake_args" ./tools/build.sh --target "${tsan_targets[@]}"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan-suppressions.txt:${TSAN_OPTIONS:-}"

logs="$(mktemp -d /tmp/korvan-tsan-XXXXXX)"
trap 'rm -rf "$logs"' EXIT
names=()
pids=()

# Starts one part in the background on a display of its own: start <name> <command...>
start() {
    local name=$1
    shift
    ./tools/with-display.sh "$@" >"$logs/$name" 2>&1 &
    names+=("$name")
    pids+=($!)
}

shards="${KORVAN_TSAN_SHARDS:-3}"
for shard in $(seq 0 $((shards - 1))); do
    start "processor-tests-$((shard + 1))-of-$shards" \
        env GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" "$build_dir/tests/korvan_processor_tests" "$@"
done
start monkey env KORVAN_MONKEY_ACTIONS="${KORVAN_MONKEY_ACTIONS:-400}" \
    "$build_dir/tests/korvan_ui_tests" --gtest_filter='EditorMonkeyInWindow.*'
start update-tests "$build_dir/tests/korvan_update_tests"

status=0
for i in "${!pids[@]}"; do
    part_status=0
    wait "${pids[$i]}" || part_status=$?
    echo "=== ${names[$i]}"
    cat "$logs/${names[$i]}"
    if [ "$part_status" -ne 0 ]; then
        echo "test-tsan.sh: ${names[$i]} failed (exit $part_status)" >&2
        status=1
    fi
done
exit "$status"
