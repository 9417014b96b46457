#!/usr/bin/env bash
# Renders docs/look-gallery.png: alert windows, message boxes, a bubble and every icon of the
# fontaudio font with its name, drawn by Korvan's own look classes.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
./tools/build.sh --target korvan_ui_tests
KORVAN_GALLERY_PNG="$PWD/docs/look-gallery.png" ./tools/with-display.sh \
    "$build_dir/tests/korvan_ui_tests" --gtest_also_run_disabled_tests --gtest_filter='LookGallery.*'
echo "wrote docs/look-gallery.png"
