#!/usr/bin/env bash
# Builds the processor, UI and update tests with ThreadSanitizer (clang) into build-tsan/ (or
# $KORVAN_TSAN_BUILD_DIR, see tools/sanitizer-trees.sh) and runs the processor tests and the
# editor's monkey, which edit the sound on the message thread while another thread renders, and
# the update tests, whose queries and downloads run on worker threads. Any race report fails the
# run (tools/tsan-suppressions.txt names the one report from inside JUCE). Arguments go to the
# processor tests.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh

. tools/sanitizer-trees.sh
build_dir="$tsan_build_dir"
KORVAN_BUILD_DIR="$build_dir" KORVAN_CMAKE_ARGS="$tsan_cmake_args" ./tools/build.sh --target "${tsan_targets[@]}"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan-suppressions.txt:${TSAN_OPTIONS:-}"
# The update tests mostly wait for their loopback server and their windows: they run on a display
# of their own beside the others, their output shown when all are done.
update_log="$(mktemp /tmp/korvan-tsan-update-XXXXXX)"
trap 'rm -f "$update_log"' EXIT
./tools/with-display.sh "$build_dir/tests/korvan_update_tests" >"$update_log" 2>&1 &
update_pid=$!

status=0
./tools/with-display.sh "$build_dir/tests/korvan_processor_tests" "$@" || status=1
KORVAN_MONKEY_ACTIONS="${KORVAN_MONKEY_ACTIONS:-400}" ./tools/with-display.sh "$build_dir/tests/korvan_ui_tests" --gtest_filter='EditorMonkeyInWindow.*' || status=1
update_status=0
wait "$update_pid" || update_status=$?
cat "$update_log"
if [ "$update_status" -ne 0 ]; then
    echo "test-tsan.sh: the update tests failed (exit $update_status)" >&2
    status=1
fi
exit "$status"
