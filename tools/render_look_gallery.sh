#!/usr/bin/env bash
# Renders docs/look-gallery.png: alert windows, message boxes, a bubble and every icon of the
# fontaudio font with its name, drawn by Korvan's own look classes.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
./tools/build.sh --target korvan_render_look_gallery
./tools/with-display.sh "$build_dir/tools/korvan_render_look_gallery" "$PWD/docs/look-gallery.png"
echo "wrote docs/look-gallery.png"
