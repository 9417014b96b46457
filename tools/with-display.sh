#!/usr/bin/env bash
# Runs a command on a private Xvfb display with a small window manager, then tears both down.
set -euo pipefail

display_number=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
    display_number=$(( display_number + 1 ))
done

Xvfb ":$display_number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT

export DISPLAY=":$display_number"
for _ in $(seq 1 400); do
    [ -e "/tmp/.X11-unix/X$display_number" ] && break
    sleep 0.05
done
[ -e "/tmp/.X11-unix/X$display_number" ] || { echo "with-display.sh: Xvfb did not start on $DISPLAY" >&2; exit 1; }

matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
wm_pid=$!
# The manager names its check window on the root once it manages the screen; windows mapped
# before that would go unmanaged. A busy machine may take seconds.
wm_ready=
for _ in $(seq 1 400); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
        wm_ready=1
        break
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$wm_ready" ] || { echo "with-display.sh: the window manager did not start on $DISPLAY" >&2; exit 1; }

"$@"
