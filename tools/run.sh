#!/usr/bin/env bash
# Sets up a fresh machine, builds Korvan and starts it. Arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh
./tools/build.sh --target korvan_core_Standalone

build_dir="${KORVAN_BUILD_DIR:-build}"
exec "$build_dir/korvan_core_artefacts/Release/Standalone/Korvan" "$@"
