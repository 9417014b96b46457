#!/usr/bin/env bash
# Renders docs/preset-browser.png: the real editor at its default size with the category browser
# open on "Pad". Settings go to a temporary HOME, never the user's.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
./tools/build.sh --target korvan_preset_browser_picture

home=$(mktemp -d /tmp/korvan-picture-home-XXXXXX)
trap 'rm -rf "$home"' EXIT
HOME="$home" ./tools/with-display.sh "$build_dir/korvan_preset_browser_picture" docs/preset-browser.png
