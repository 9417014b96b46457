#!/usr/bin/env bash
# Measures what the standalone app costs: starts Korvan on a private X display with the editor
# open and a PulseAudio null sink as its audio device, lets it settle, then takes its CPU time
# over 10 s with no note playing and over 10 s with an 8-note chord held on the computer
# keyboard, once with the initial sound and once with a factory preset that has chorus and
# reverb on. Prints a figure a line, as a share of one core in percent:
#   app.idle_cpu_percent, app.chord_cpu_percent, app.fx_idle_cpu_percent, app.fx_chord_cpu_percent
# Usage: tools/measure-cpu.sh [seconds per measurement, default 10] [bare]
# The display has the test tools' window manager (matchbox, which gives the window the whole
# screen, as tiling managers do); "bare" runs on Xvfb alone, where the window keeps its size.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-10}"
display_runner=./tools/with-display.sh
if [ "${2:-}" = "bare" ]; then
    display_runner=./tools/with-bare-display.sh
fi
fx_preset="Aerial Strings"

./tools/setup.sh pulseaudio pulseaudio-utils libasound2-plugins sox >/dev/null
. tools/app-env.sh
./tools/build.sh --target "$KORVAN_APP_TARGET" >/dev/null

work="$(mktemp -d /tmp/korvan-cpu-XXXXXX)"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"

# A null sink, paced in real time, as the only audio device ALSA's default reaches.
HOME="$work" pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-null-sink sink_name=korvan_null" \
    --load="module-native-protocol-unix" >/dev/null 2>&1 &
pulse_pid=$!
trap 'kill $pulse_pid 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink korvan_null

# One HOME per sound: a fresh one plays the initial sound; the other starts with the preset as
# the stored sound, as if the musician had picked it before quitting.
mkdir -p "$work/initial" "$work/fx/.config"
python3 - "$work/fx/.config/Korvan.settings" "resources/presets/$fx_preset.kvprst" <<'EOF'
import struct, sys
sys.path.insert(0, "tools")
from check_app_settings import juce_base64, write_standalone_settings
text = open(sys.argv[2], "rb").read()
if text.startswith(b"<?xml"):
    text = text[text.index(b"?>") + 2:].lstrip()
blob = b"VC2!" + struct.pack("<I", len(text) + 1) + text + b"\0"
write_standalone_settings(sys.argv[1], {"filterState": juce_base64(blob)})
EOF

"$display_runner" bash -c '
    set -euo pipefail
    app="$0"; work="$1"; seconds="$2"
    ticks=$(getconf CLK_TCK)

    cpu_ticks() { awk "{ print \$14 + \$15 }" "/proc/$1/stat"; }
    # Share of one core over the given seconds.
    measure() {
        local before after
        before=$(cpu_ticks "$1"); sleep "$seconds"; after=$(cpu_ticks "$1")
        awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" "BEGIN { printf \"%.1f\", 100 * d / (t * s) }"
    }

    run() {
        local prefix="$1" home="$2"
        HOME="$home" "$app" >"$home/app.log" 2>&1 &
        local pid=$!
        local win=""
        for _ in $(seq 1 100); do
            win=$(xdotool search --onlyvisible --name "^Korvan$" 2>/dev/null | tail -1 || true)
            [ -n "$win" ] && break
            sleep 0.1
        done
        [ -n "$win" ] || { echo "no window" >&2; kill $pid; exit 1; }
        sleep 8 # the editor, the device and the update check settle
        echo "app.${prefix}idle_cpu_percent $(measure $pid)"

        # Eight white keys from C: the keyboard component has focus, the keys stay down.
        # A click on a key of the on-screen keyboard gives it the keyboard focus, with or
        # without a window manager; its short note dies away before the chord.
        eval "$(xdotool getwindowgeometry --shell "$win")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 30)) click 1
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3))
        sleep 3
        xdotool keydown a s d f g h j k
        sleep 1
        parecord --device=korvan_null.monitor --file-format=wav "$home/chord.wav" &
        local rec=$!
        echo "app.${prefix}chord_cpu_percent $(measure $pid)"
        kill $rec; wait $rec 2>/dev/null || true
        xdotool keyup a s d f g h j k
        # The figure means nothing if the chord did not sound.
        local peak
        peak=$(sox "$home/chord.wav" -n stat 2>&1 | awk "/Maximum amplitude/ { print \$3 }")
        awk -v p="$peak" "BEGIN { exit !(p > 0.01) }" || { echo "the chord did not sound (peak $peak)" >&2; exit 1; }
        # A second SIGTERM ends the app at once if the first cannot get through in time.
        kill -TERM $pid
        for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
        kill -TERM $pid 2>/dev/null || true
        wait $pid 2>/dev/null || true
    }

    run "" "$work/initial"
    run "fx_" "$work/fx"
' "$KORVAN_APP" "$work" "$seconds"
