#!/usr/bin/env bash
# The long monkey run: builds the UI tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (or $KORVAN_ASAN_BUILD_DIR, see tools/sanitizer-trees.sh) and runs the monkey
# for the given minutes (default 20), one seed after another, each seed for at most 5 minutes.
# Stops at the first finding; the failing seed is printed with the command that replays it.
# Usage: tools/monkey.sh [minutes] [first seed]
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-20}"
seed="${2:-$(( $(date +%s) % 1000000 ))}"

./tools/setup.sh >/dev/null
. tools/sanitizer-trees.sh
build_dir="$asan_build_dir"
KORVAN_BUILD_DIR="$build_dir" KORVAN_CMAKE_ARGS="$asan_cmake_args" ./tools/build.sh --target korvan_ui_tests

export ASAN_OPTIONS="detect_leaks=1:suppressions=$PWD/tools/asan-suppressions.txt:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"

end=$(( $(date +%s) + 60 * minutes ))
total=0
while [ "$(date +%s)" -lt "$end" ]; do
    left=$(( end - $(date +%s) ))
    [ "$left" -gt 300 ] && left=300
    log="$(mktemp /tmp/korvan-monkey-XXXXXX.log)"
    if ! KORVAN_MONKEY_SEED="$seed" KORVAN_MONKEY_SECONDS="$left" ./tools/with-display.sh \
        "$build_dir/tests/korvan_ui_tests" --gtest_filter='EditorMonkeyInWindow.RandomUser*' >"$log" 2>&1; then
        cat "$log"
        echo "monkey: finding with KORVAN_MONKEY_SEED=$seed (log $log) after $total actions of earlier seeds" >&2
        exit 1
    fi
    actions=$(sed -n 's/^monkey: seed [0-9]*, \([0-9]*\) actions.*/\1/p' "$log")
    total=$(( total + ${actions:-0} ))
    echo "monkey: seed $seed, ${actions:-0} actions"
    rm -f "$log"
    seed=$(( seed + 1 ))
done
echo "monkey: $total actions in $minutes minutes, no finding"
