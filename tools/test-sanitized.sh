#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $KORVAN_ASAN_BUILD_DIR; the fuzz targets share it, see tools/sanitizer-trees.sh) and runs every
# test there. Any report ends its test with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh

. tools/sanitizer-trees.sh
build_dir="$asan_build_dir"
KORVAN_BUILD_DIR="$build_dir" KORVAN_CMAKE_ARGS="$asan_cmake_args" ./tools/build.sh

asan_test_environment
./tools/with-display.sh ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
