#!/usr/bin/env bash
# Configures and builds Korvan into build/ (or $KORVAN_BUILD_DIR). Extra arguments go to the build.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
jobs="${KORVAN_JOBS:-$(nproc)}"

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${KORVAN_CMAKE_ARGS:-}
fi
cmake --build "$build_dir" -j "$jobs" "$@"
