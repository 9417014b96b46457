#!/usr/bin/env bash
# Builds the processor tests with ThreadSanitizer into build-tsan/ (or $KORVAN_TSAN_BUILD_DIR)
# and runs them: the threading test edits the sound on the message thread while another thread
# renders. Any race report fails the run (JUCE needs no suppressions here).
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh

build_dir="${KORVAN_TSAN_BUILD_DIR:-build-tsan}"
KORVAN_BUILD_DIR="$build_dir" KORVAN_CMAKE_ARGS="-DKORVAN_TSAN=ON" ./tools/build.sh --target korvan_processor_tests

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:${TSAN_OPTIONS:-}"
./tools/with-display.sh "$build_dir/tests/korvan_processor_tests" "$@"
