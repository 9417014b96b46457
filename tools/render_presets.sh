#!/usr/bin/env bash
# Renders every factory preset through the processor: a WAV and a spectrogram per preset under
# build/preset-renders/ and the contact sheet docs/preset-contact-sheet.png. Prints each sound's
# measures and fails when one breaks a bound.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
./tools/build.sh --target korvan_render_presets
"$build_dir/tools/korvan_render_presets" "$build_dir/preset-renders" docs/preset-contact-sheet.png
