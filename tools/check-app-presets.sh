#!/usr/bin/env bash
# End-to-end check of the preset bar in the standalone app, with real mouse and key events:
# opens the category browser from the preset box, picks "Bell", clicks a preset, steps with the
# bar's step buttons (next, then previous) and the browser's arrow keys, saves the sound through
# the save dialog and loads it back through the load dialog. A note is played and recorded from a
# PulseAudio null sink after every step; the check fails unless the recorded sound changes with
# the preset and the loaded file sounds like the sound that was saved. Then it clicks an
# operator button, picks a waveform in a waveform box and rolls the dice, and after each plays
# a note from the computer keyboard: the recording must not be silent (a click must not take
# the keys from the music). Usage: tools/check-app-presets.sh [out-dir]
#
# The display has no window manager, so the window keeps the editor's default size and the
# bar's places follow from the editor's layout at 1036 x 665.
set -euo pipefail
cd "$(dirname "$0")/.."

out_dir="${1:-build/app-presets-check}"
mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"
rm -f "$out_dir"/*.wav "$out_dir"/*.png

./tools/setup.sh pulseaudio pulseaudio-utils libasound2-plugins xdotool x11-apps imagemagick sox
. tools/app-env.sh
./tools/build.sh --target "$KORVAN_APP_TARGET"

app="$KORVAN_APP"

export HOME="$(mktemp -d /tmp/korvan-app-presets-XXXXXX)"
export XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME/Documents"

# A null sink, paced in real time, as the only audio device ALSA's default reaches.
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-null-sink sink_name=korvan_null" \
    --load="module-native-protocol-unix" >/dev/null 2>&1 &
pulse_pid=$!

display_number=$(( 500 + RANDOM % 400 ))
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
    display_number=$(( display_number + 1 ))
done
Xvfb ":$display_number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" "$pulse_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display_number"

for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink korvan_null
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display_number" ] && break; sleep 0.05; done

"$app" >"$out_dir/app.log" 2>&1 &
app_pid=$!
window=$(xdotool search --sync --onlyvisible --name "^Korvan$" | head -n 1)
sleep 3
eval "$(xdotool getwindowgeometry --shell "$window")"

# The editor sits at its default size inside the window's border, below JUCE's title bar.
editor_width=1036
editor_height=665
border=$(( (WIDTH - editor_width) / 2 ))
[ "$border" -ge 0 ] && [ "$border" -lt 20 ] || { echo "window is $WIDTH wide, not about $editor_width"; exit 1; }
ex=$((X + border))
ey=$((Y + HEIGHT - border - editor_height))

# Places in the editor at 1036 x 665 (the bar's and the browser's layouts at that size): the
# preset box, the bar's next, save and load buttons, a white key of the on-screen keyboard.
box_x=$((ex + 536)); box_y=$((ey + 43))
next_x=$((ex + 672)); bar_y=$((ey + 43)); previous_x=$((ex + 400))
save_x=$((ex + 730)); load_x=$((ex + 772))
key_x=$((ex + 518)); key_y=$((ey + 640))
# Operator button "3", operator 1's waveform box, the dice.
operator_x=$((ex + 877)); operator_y=$((ey + 102))
wave_x=$((ex + 127)); wave_y=$((ey + 397))
dice_x=$((ex + 344)); dice_y=$((ey + 43))
# The browser covers the window from its top-left corner; its panel hangs below the box.
panel_x=$((ex + 237)); panel_y=$((ey + 64))
category_x=$((panel_x + 60))
category_y() { echo $((panel_y + 40 + 40 * $1 + 20)); } # 0 "All" ... 6 "Bell"
preset_x() { echo $((panel_x + 120 + 156 * $1 + 78)); }   # grid column 0 to 2
preset_y=$((panel_y + 17))                                  # first row

click() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.6
}

# Holds a key of the on-screen keyboard for a second while the sink is recorded.
record_note() {
    parecord --device=korvan_null.monitor --file-format=wav "$out_dir/$1.wav" &
    local rec_pid=$!
    sleep 0.3
    xdotool mousemove "$key_x" "$key_y" mousedown 1
    sleep 1.2
    xdotool mouseup 1
    sleep 0.6
    kill "$rec_pid"; wait "$rec_pid" 2>/dev/null || true
}

# Holds the computer keyboard's "a" (C5 on the on-screen keyboard) for a second while the sink is
# recorded.
record_key() {
    parecord --device=korvan_null.monitor --file-format=wav "$out_dir/$1.wav" &
    local rec_pid=$!
    sleep 0.3
    xdotool keydown a
    sleep 1.2
    xdotool keyup a
    sleep 0.6
    kill "$rec_pid"; wait "$rec_pid" 2>/dev/null || true
}

# Types a file name into the file dialog titled $1 and confirms it.
answer_dialog() {
    local dialog
    dialog=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    sleep 1
    eval "$(xdotool getwindowgeometry --shell --prefix D_ "$dialog")"
    # The file name box runs along the bottom of the dialog, above its buttons.
    xdotool mousemove $((D_X + D_WIDTH / 2)) $((D_Y + D_HEIGHT - 72)) click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
    xdotool key Return
    sleep 1
    xwd -root -silent | convert xwd:- "$out_dir/after-$3.png"
    # Without a window manager nothing gives the main window back its focus: a click on its
    # title bar does, as a user's would.
    click $((X + WIDTH / 2)) $((Y + 10))
}

record_note initial

# Browser: the box opens it, "Bell" shows the bells, a click loads the first one.
click "$box_x" "$box_y"
xwd -root -silent | convert xwd:- "$out_dir/browser-all.png"
click "$category_x" "$(category_y 6)"
xwd -root -silent | convert xwd:- "$out_dir/browser-bell.png"
click "$(preset_x 0)" "$preset_y"
record_note bell

# The bar's ">" steps to the next bell; the browser's right arrow key to the one after.
click "$next_x" "$bar_y"
record_note next
click "$box_x" "$box_y"
xdotool key Right
sleep 0.5
xdotool key Escape
sleep 0.5
record_note arrow
# The bar's "<" steps back and ">" forward again, to the sound the arrow key chose.
click "$previous_x" "$bar_y"
record_note previous
click "$next_x" "$bar_y"

# Save this sound, step away from it, load it back.
click "$save_x" "$bar_y"
answer_dialog "Save Preset" "Korvan Bell" save
saved="$HOME/Documents/Korvan Bell.kvprst"
[ -f "$saved" ] || { echo "the save dialog wrote no $saved"; ls -la "$HOME/Documents"; exit 1; }
grep -q 'presetName="Korvan Bell"' "$saved" || { echo "$saved does not carry its name"; exit 1; }
click "$box_x" "$box_y"
click "$category_x" "$(category_y 1)"
click "$(preset_x 0)" "$preset_y"
record_note away
click "$load_x" "$bar_y"
answer_dialog "Load Preset" "Korvan Bell.kvprst" load
record_note loaded
xwd -root -silent | convert xwd:- "$out_dir/screenshot.png"

# Keys belong to the music: after each click the computer keyboard still plays.
record_key keys
click "$operator_x" "$operator_y"
record_key keys-operator
click "$wave_x" "$wave_y"
xdotool key Down Down Return # from the shape shown to the one two below it
sleep 0.5
record_key keys-waveform
click "$dice_x" "$dice_y"
record_key keys-dice
xwd -root -silent | convert xwd:- "$out_dir/after-keys.png"

kill "$app_pid"; wait "$app_pid" 2>/dev/null || true
app_pid=

# Each recording's peak, and how its power spreads over pitch: the share of the power in each
# sixth of an octave from 50 Hz to 12 kHz, level removed, so that two takes compare by timbre.
peak_of() { sox "$out_dir/$1.wav" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'; }
profile() {
    sox "$out_dir/$1.wav" -n remix - stat -freq 2>&1 |
        awk 'NF == 2 && $1 + 0 == $1 && $1 >= 50 && $1 < 12000 {
                 bin = int(6 * log($1 / 50) / log(2)); power[bin] += $2; total += $2 }
             END { for (bin = 0; bin < 48; bin++) printf "%d %.6g\n", bin, (total > 0 ? power[bin] / total : 0) }' \
        >"$out_dir/$1.profile"
}
# How far, in octaves, the power of one take must move to make the other's spread (the earth
# mover's distance between the two): a drifting partial moves it a little, another timbre a lot.
distance() {
    paste "$out_dir/$1.profile" "$out_dir/$2.profile" |
        awk '{ a += $2; b += $4; d = a - b; sum += d < 0 ? -d : d } END { printf "%.3f", sum / 6 }'
}
# Takes of one sound lie within about 0.05 octave of each other, different presets from about
# 0.15 octave apart.
same_sound_octaves=0.1

takes="initial bell next arrow previous away loaded keys keys-operator keys-waveform keys-dice"
status=0
for take in $takes; do
    peak=$(peak_of "$take")
    profile "$take"
    printf '%-8s peak %s\n' "$take" "$peak"
    awk -v p="$peak" 'BEGIN { exit !(p > 0.001) }' || { echo "no sound recorded after step '$take'"; status=1; }
done

for pair in "initial bell" "bell next" "next arrow" "arrow previous" "arrow away" "away loaded" "arrow loaded"; do
    # shellcheck disable=SC2086
    set -- $pair
    d=$(distance "$1" "$2")
    echo "$1 -> $2: spectra $d octave apart"
    if [ "$pair" = "arrow loaded" ]; then
        awk -v d="$d" -v s="$same_sound_octaves" 'BEGIN { exit !(d < s) }' || { echo "the loaded file does not sound like the saved sound"; status=1; }
    else
        awk -v d="$d" -v s="$same_sound_octaves" 'BEGIN { exit !(d >= s) }' || { echo "the sound did not change from '$1' to '$2'"; status=1; }
    fi
done

echo "recordings and screenshots: $out_dir"
exit $status
