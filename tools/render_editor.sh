#!/usr/bin/env bash
# Renders docs/editor.png: the whole editor at 1036 x 665 (the size a new window opens at),
# docs/editor-1555.png at the 1555 x 998 design size and docs/editor-small.png at 704 x 452 (a
# small screen, or a window a tiling manager squeezed), drawn by its own look-and-feels on a real
# processor, with a dense modulation routing lit. Extra arguments go to the tool for the first
# picture: [width height] [factory preset] [operator 1-6]. Settings go to a temporary HOME.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
./tools/build.sh --target korvan_render_editor

home=$(mktemp -d /tmp/korvan-render-home-XXXXXX)
trap 'rm -rf "$home"' EXIT
HOME="$home" "$build_dir/tools/korvan_render_editor" --dense-routing docs/editor.png "$@"
HOME="$home" "$build_dir/tools/korvan_render_editor" --dense-routing docs/editor-1555.png 1555 998
HOME="$home" "$build_dir/tools/korvan_render_editor" --dense-routing docs/editor-small.png 704 452
