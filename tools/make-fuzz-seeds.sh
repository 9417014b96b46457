#!/usr/bin/env bash
# Rewrites the seed corpora under fuzz/corpus/ from real inputs (state blobs and saved preset
# files made by Korvan itself). Regression inputs kept there by name stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh

build_dir="${KORVAN_FUZZ_BUILD_DIR:-build-fuzz}"
KORVAN_BUILD_DIR="$build_dir" \
KORVAN_CMAKE_ARGS="-DKORVAN_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" \
    ./tools/build.sh --target korvan_fuzz_seeds
"$build_dir/fuzz/korvan_fuzz_seeds" fuzz/corpus
