#!/usr/bin/env bash
# Configures and builds Korvan into build/ (or $KORVAN_BUILD_DIR, relative to the checkout or
# absolute). $KORVAN_CMAKE_ARGS, when given, are the folder's configure options: a folder
# configured with other ones (another compiler, another sanitizer) is configured afresh.
# Extra arguments go to the build.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
jobs="${KORVAN_JOBS:-$(nproc)}"
cmake_args="${KORVAN_CMAKE_ARGS:-}"
args_file="$build_dir/korvan-cmake-args"

if [ -n "$cmake_args" ] && [ -f "$build_dir/build.ninja" ] && [ "$(cat "$args_file" 2>/dev/null)" != "$cmake_args" ]; then
    echo "build.sh: $build_dir was configured with other options; configuring it afresh" >&2
    cmake --fresh -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release $cmake_args
    printf '%s' "$cmake_args" >"$args_file"
elif [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release $cmake_args
    printf '%s' "$cmake_args" >"$args_file"
fi
cmake --build "$build_dir" -j "$jobs" "$@"
