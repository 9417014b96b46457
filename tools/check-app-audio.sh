#!/usr/bin/env bash
# End-to-end check of the standalone app: starts Korvan on a private X display with a PulseAudio
# null sink as its audio device, clicks a key of the on-screen keyboard, records the sink and
# reports the recording's peak level and a screenshot. Usage: tools/check-app-audio.sh [out-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

out_dir="${1:-build/app-check}"
mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"

./tools/setup.sh pulseaudio pulseaudio-utils libasound2-plugins xdotool x11-apps imagemagick sox
. tools/app-env.sh
./tools/build.sh --target "$KORVAN_APP_TARGET"

app="$KORVAN_APP"

export HOME="$(mktemp -d /tmp/korvan-app-check-XXXXXX)"
export XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR"

# A null sink, paced in real time, as the only audio device ALSA's default reaches.
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-null-sink sink_name=korvan_null" \
    --load="module-native-protocol-unix" >/dev/null 2>&1 &
pulse_pid=$!
trap 'kill $pulse_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink korvan_null

./tools/with-display.sh bash -c '
    set -euo pipefail
    "$0" >"$1/app.log" 2>&1 &
    app_pid=$!
    sleep 4
    parecord --device=korvan_null.monitor --file-format=wav "$1/recording.wav" &
    rec_pid=$!
    sleep 0.5
    win=$(xdotool search --name "^Korvan$" | tail -1)
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # A white key in the middle of the keyboard strip along the bottom of the window.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 30)) mousedown 1
    sleep 1
    xdotool mouseup 1
    sleep 1
    xwd -root -silent | convert xwd:- "$1/screenshot.png"
    kill $rec_pid; wait $rec_pid 2>/dev/null || true
    kill $app_pid; wait $app_pid 2>/dev/null || true
' "$app" "$out_dir"

peak=$(sox "$out_dir/recording.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
echo "recording: $out_dir/recording.wav (peak amplitude $peak)"
echo "screenshot: $out_dir/screenshot.png"
awk -v p="$peak" 'BEGIN { exit !(p > 0.001) }' || { echo "no sound recorded"; exit 1; }
