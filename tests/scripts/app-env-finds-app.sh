#!/usr/bin/env bash
# The app scripts (run.sh, measure-cpu.sh, check-app-*.sh, screenshot_standalone.sh) find the
# built app through tools/app-env.sh, with KORVAN_BUILD_DIR given relative to the checkout or as
# an absolute path. Usage: app-env-finds-app.sh <checkout> <build folder, absolute>
set -euo pipefail
checkout=$1
absolute=$2
cd "$checkout"
relative=$(realpath --relative-to="$PWD" "$absolute")

for build_dir in "$absolute" "$relative"; do
    KORVAN_BUILD_DIR="$build_dir" bash -c '. tools/app-env.sh; test -x "$KORVAN_APP"' || {
        echo "no app found with KORVAN_BUILD_DIR=$build_dir"
        exit 1
    }
done
echo "app found with KORVAN_BUILD_DIR=$absolute and =$relative"
