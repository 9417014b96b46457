#!/usr/bin/env bash
# Korvan under a tiling window manager (i3), with real mouse and keys: the preset bar's save
# dialog (JUCE's own file dialog, as on a desktop without zenity or kdialog) and the question
# before a file is replaced float over Korvan instead of being tiled beside it, and Korvan keeps
# its size while they are open. Then Korvan is ended by SIGTERM, which stores the size i3 gave
# it (off the face's shape), and started again with no window manager: it opens at the face's
# shape inside that size, not letterboxed. Usage: tools/check-app-i3.sh [out-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

out_dir="${1:-build/app-i3-check}"
mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"
rm -f "$out_dir"/*.png "$out_dir"/*.json

# i3 is needed by this check alone.
./tools/setup.sh i3-wm xdotool x11-apps imagemagick
. tools/app-env.sh
./tools/build.sh --target "$KORVAN_APP_TARGET"
app="$KORVAN_APP"

export HOME="$(mktemp -d /tmp/korvan-app-i3-XXXXXX)"
export XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME/Documents" "$HOME/.config/i3"
# No bar, no wizard: one tiled workspace.
printf 'font pango:DejaVu Sans 8\n' >"$HOME/.config/i3/config"

x_display_caller=check-app-i3.sh
. tools/x-display.sh
app_pid=
# Korvan stores its state as it quits: it must be gone before its display goes.
stop_app() {
    [ -n "$app_pid" ] || return 0
    kill -TERM "$app_pid" 2>/dev/null || true
    local deadline=$((SECONDS + 30))
    while kill -0 "$app_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then
        echo "FAIL: Korvan did not quit within 30 s of SIGTERM" >&2
        kill -KILL "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=
        return 1
    fi
    local status=0
    wait "$app_pid" 2>/dev/null || status=$?
    app_pid=
    [ "$status" -eq 0 ] || { echo "FAIL: Korvan quit with status $status after SIGTERM" >&2; return 1; }
}
cleanup() {
    stop_app || true
    x_display_cleanup
}
trap cleanup EXIT
for try in 1 2 3; do
    start_xvfb 1366x768x24 && break
    set_display_aside
    [ "$try" -lt 3 ] || { echo "FAIL: no X display came up" >&2; exit 1; }
done
release_set_aside

i3 -c "$HOME/.config/i3/config" >"$out_dir/i3.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do i3-msg -t get_version >/dev/null 2>&1 && break; sleep 0.1; done

fail() { echo "FAIL: $*" >&2; xwd -root -silent | convert xwd:- "$out_dir/failure.png" || true; exit 1; }

# Waits (up to 15 s) for a visible window whose name matches, and prints its id.
window_named() {
    for _ in $(seq 1 150); do
        local id
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Whether i3 holds the window as a floating one (inside a floating container).
is_floating() {
    i3-msg -t get_tree >"$out_dir/tree.json"
    python3 - "$1" "$out_dir/tree.json" <<'EOF'
import json, sys
window, tree = int(sys.argv[1]), json.load(open(sys.argv[2]))
def find(node, floating):
    if node.get("window") == window:
        return floating
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = find(child, floating or child.get("type") == "floating_con")
        if found is not None:
            return found
    return None
sys.exit(0 if find(tree, False) else 1)
EOF
}

geometry() { xdotool getwindowgeometry --shell "$1" | awk -F= '/WIDTH|HEIGHT/ { printf "%s ", $2 }'; }

# Polls a window's geometry until two readings agree (at most 30 s).
settle() {
    local previous= now
    for _ in $(seq 1 100); do
        now=$(geometry "$1")
        [ "$now" = "$previous" ] && return 0
        previous=$now
        sleep 0.3
    done
}
"$app" >"$out_dir/app.log" 2>&1 &
app_pid=$!
korvan=$(window_named "^Korvan$") || fail "Korvan's window did not appear"
# i3 tiles the window to the whole screen; wait until it has settled there.
settle "$korvan"
tiled=$(geometry "$korvan")
echo "Korvan tiled at $tiled"
eval "$(xdotool getwindowgeometry --shell "$korvan")"

# Where the editor's face is: JUCE's window frame (a 26-pixel title bar and 4-pixel borders)
# holds the editor, which centres its face at the face's shape inside what i3 gives it.
read -r fx fy fw fh < <(awk -v X="$X" -v Y="$Y" -v W="$WIDTH" -v H="$HEIGHT" 'BEGIN {
    ex = X + 4; ey = Y + 30; ew = W - 8; eh = H - 34; r = 1036 / 665;
    if (ew / eh > r) { fw = int(eh * r); fh = eh } else { fw = ew; fh = int(ew / r) }
    printf "%d %d %d %d\n", ex + (ew - fw) / 2, ey + (eh - fh) / 2, fw, fh }')
at_face() { echo $((fx + $1 * fw / 1036)) $((fy + $2 * fh / 665)); }
click() {
    xdotool mousemove --sync $1 $2
    xdotool click 1
}

# Opens the save dialog with a click on the bar's save button and prints its window.
open_save_dialog() {
    # shellcheck disable=SC2046
    click $(at_face 730 43)
    window_named "^Save Preset$" || fail "the save dialog did not open"
}

check_floats() {
    local what=$1 id=$2 floating=
    # i3 takes the window in its own time on a busy machine.
    for _ in $(seq 1 50); do is_floating "$id" && { floating=yes; break; }; sleep 0.2; done
    xwd -root -silent | convert xwd:- "$out_dir/$what.png"
    [ -n "$floating" ] || fail "i3 tiled the $what instead of floating it"
    [ "$(geometry "$korvan")" = "$tiled" ] || fail "Korvan was resized to $(geometry "$korvan") while the $what was open"
    echo "ok: the $what floats and Korvan keeps $tiled"
}

# Into the dialog's file name box (along its bottom, above its buttons), as a musician would:
# JUCE's file dialog gives the keys to none of its fields by itself.
type_name_and_save() {
    local dialog=$1
    eval "$(xdotool getwindowgeometry --shell --prefix D_ "$dialog")"
    xdotool mousemove --sync $((D_X + D_WIDTH / 2)) $((D_Y + D_HEIGHT - 72)) click 1
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
    xdotool key Return
}

dialog=$(open_save_dialog)
check_floats "save dialog" "$dialog"
type_name_and_save "$dialog" "Tiled"
for _ in $(seq 1 100); do [ -f "$HOME/Documents/Tiled.kvprst" ] && break; sleep 0.1; done
[ -f "$HOME/Documents/Tiled.kvprst" ] || fail "the save dialog wrote nothing"

dialog=$(open_save_dialog)
type_name_and_save "$dialog" "Tiled"
question=$(window_named "[Rr]eplace|[Oo]verwrite|exists") || fail "no question before replacing the file"
check_floats "replace question" "$question"
xdotool key Escape
for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "[Rr]eplace|[Oo]verwrite|exists" >/dev/null 2>&1 || break
    sleep 0.1
done
if xdotool search --onlyvisible --name "^Save Preset$" >/dev/null 2>&1; then
    xdotool key Escape
fi

# Ended as a session ends: the size i3 gave Korvan is stored.
stop_app || fail "Korvan did not quit cleanly when asked to"
kill "$wm_pid"; wait "$wm_pid" 2>/dev/null || true
wm_pid=

# No window manager: the window opens at the size Korvan asks for.
"$app" >"$out_dir/app-again.log" 2>&1 &
app_pid=$!
korvan=$(window_named "^Korvan$") || fail "Korvan's window did not appear the second time"
settle "$korvan"
eval "$(xdotool getwindowgeometry --shell "$korvan")"
xwd -root -silent | convert xwd:- "$out_dir/reopened.png"
awk -v W="$WIDTH" -v H="$HEIGHT" 'BEGIN { w = W - 8; h = H - 34; d = h - w * 665 / 1036; exit !(d < 1.5 && d > -1.5) }' ||
    fail "reopened at ${WIDTH} x ${HEIGHT}: the editor is off the face's shape"
echo "ok: reopened at ${WIDTH} x ${HEIGHT}, the editor at the face's shape inside the size i3 left"
stop_app || fail "Korvan did not quit cleanly the second time"

# A failed JUCE assertion in either run is a fault, even when everything above looked right.
assertions=$(cat "$out_dir/app.log" "$out_dir/app-again.log" | grep -c "JUCE Assertion failure" || true)
if [ "$assertions" -gt 0 ]; then
    grep -h "JUCE Assertion failure" "$out_dir/app.log" "$out_dir/app-again.log" | sort | uniq -c >&2
    fail "$assertions JUCE assertions in Korvan's logs ($out_dir/app.log, app-again.log)"
fi
echo "ok: Korvan quit cleanly both times, no assertion in its logs"
echo "screenshots: $out_dir"
