#!/usr/bin/env bash
# Sets up a fresh machine, builds Korvan and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh
./tools/build.sh

build_dir="${KORVAN_BUILD_DIR:-build}"
./tools/with-display.sh ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 300
