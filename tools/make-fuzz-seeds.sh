#!/usr/bin/env bash
# Rewrites the seed corpora under fuzz/corpus/ from real inputs (state blobs and saved preset
# files made by Korvan itself). Regression inputs kept there by name stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh

. tools/sanitizer-trees.sh
build_dir="$asan_build_dir"
KORVAN_BUILD_DIR="$build_dir" KORVAN_CMAKE_ARGS="$asan_cmake_args" ./tools/build.sh --target korvan_fuzz_seeds
"$build_dir/fuzz/korvan_fuzz_seeds" fuzz/corpus
