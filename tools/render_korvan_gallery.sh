#!/usr/bin/env bash
# Renders docs/korvan-gallery.png: Korvan's buttons, the three kinds of knob, sliders, combo
# boxes with the shape menu open and the on-screen keyboard, at scales 0.5, 0.666 and 1.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
./tools/build.sh --target korvan_render_korvan_gallery
./tools/with-display.sh "$build_dir/tools/korvan_render_korvan_gallery" "$PWD/docs/korvan-gallery.png"
echo "wrote docs/korvan-gallery.png"
