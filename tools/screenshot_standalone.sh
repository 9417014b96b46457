#!/usr/bin/env bash
# Starts the standalone app on a private display, clicks a key of its on-screen keyboard, plays
# a chord from the computer keyboard, points at another key and saves the window to
# docs/korvan-standalone.png. Settings go to a temporary HOME, never the user's.
#
# The display has no window manager, so the window keeps the editor's own size (matchbox, which
# the tests use, would make it fill the screen, with the face letterboxed).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KORVAN_BUILD_DIR:-build}"
. tools/app-env.sh
./tools/build.sh --target "$KORVAN_APP_TARGET"

app="$KORVAN_APP"
output="$PWD/docs/korvan-standalone.png"

display_number=$(( 500 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
    display_number=$(( display_number + 1 ))
done

home=$(mktemp -d /tmp/korvan-screenshot-home-XXXXXX)
Xvfb ":$display_number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

export DISPLAY=":$display_number"
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$display_number" ] && break
    sleep 0.05
done

HOME="$home" "$app" >/dev/null 2>&1 &
app_pid=$!

window=$(xdotool search --sync --onlyvisible --name "^Korvan$" | head -n 1)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"

# A click on a key plays it and gives the keyboard focus; then C, E and G from JUCE's default
# key mapping (a, d, g) are held while the mouse rests on another key.
xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT - 20)) mousedown 1
sleep 0.3
xdotool mouseup 1
for key in a d g; do xdotool keydown "$key"; done
xdotool mousemove $((X + WIDTH * 2 / 3)) $((Y + HEIGHT - 20))
sleep 1

import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
for key in a d g; do xdotool keyup "$key"; done

echo "wrote docs/korvan-standalone.png"
