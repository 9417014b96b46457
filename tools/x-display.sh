# Sourced by the scripts that run something on a private X display: starting Xvfb and a window
# manager on it, and saying why when one of them does not come up.
#
# Xvfb picks a free display number itself (-displayfd) and reports it once it takes connections,
# so two scripts (or any other X server) starting at once never race for one number. A caller
# that cannot get a display tries again: each try is a new server on another number.
#
#     start_xvfb WIDTHxHEIGHTxDEPTH    sets DISPLAY and xvfb_pid; non-zero, and why, on failure
#     start_matchbox                   sets wm_pid once the manager manages the screen
#     set_display_aside                ends the manager; the server holds its number until
#                                      release_set_aside, so the next try gets another number
#     stop_display                     ends the manager and Xvfb and waits for both
#
# $KORVAN_DISPLAY_TIMEOUT bounds each wait in seconds (default 60: a busy machine may take many).
x_display_logs="$(mktemp -d /tmp/korvan-display-XXXXXX)"
x_display_timeout="${KORVAN_DISPLAY_TIMEOUT:-60}"
xvfb_pid=
wm_pid=
x_display_aside=()

x_display_say() { echo "${x_display_caller:-$(basename "$0")}: $*" >&2; }

# Prints a log's last lines, indented, so a failure shows what the program itself said.
x_display_show_log() {
    if [ -s "$1" ]; then
        tail -n 20 "$1" | sed 's/^/    /' >&2
    else
        echo "    (it wrote nothing to its standard error)" >&2
    fi
}

# Whether a background process has ended; its status goes into x_display_status.
x_display_ended() {
    x_display_status=
    kill -0 "$1" 2>/dev/null && return 1
    x_display_status=0
    wait "$1" 2>/dev/null || x_display_status=$?
    return 0
}

start_xvfb() {
    local number_file="$x_display_logs/display" log="$x_display_logs/xvfb.log"
    : >"$number_file"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$number_file" >"$log" 2>&1 &
    xvfb_pid=$!
    local deadline=$((SECONDS + x_display_timeout)) number=
    while :; do
        # The number is whole once its line ends.
        if [ "$(wc -l <"$number_file")" -ge 1 ]; then
            number=$(head -n 1 "$number_file")
            export DISPLAY=":$number"
            return 0
        fi
        if x_display_ended "$xvfb_pid"; then
            x_display_say "Xvfb exited with status $x_display_status before it took connections; it said:"
            x_display_show_log "$log"
            xvfb_pid=
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            x_display_say "Xvfb gave no display number within $x_display_timeout s; it said:"
            x_display_show_log "$log"
            return 1
        fi
        sleep 0.05
    done
}

start_matchbox() {
    local log="$x_display_logs/wm.log"
    matchbox-window-manager -use_titlebar no >"$log" 2>&1 &
    wm_pid=$!
    # The manager names its check window on the root once it manages the screen; windows mapped
    # before that would go unmanaged.
    local deadline=$((SECONDS + x_display_timeout))
    while :; do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
            return 0
        fi
        if x_display_ended "$wm_pid"; then
            x_display_say "the window manager exited with status $x_display_status on $DISPLAY before it managed the screen; it said:"
            x_display_show_log "$log"
            wm_pid=
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            x_display_say "the window manager did not manage the screen on $DISPLAY within $x_display_timeout s (still running); it said:"
            x_display_show_log "$log"
            return 1
        fi
        sleep 0.05
    done
}

stop_display() {
    local pid
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $wm_pid $xvfb_pid; do
        wait "$pid" 2>/dev/null || true
    done
    wm_pid=
    xvfb_pid=
}

set_display_aside() {
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
    fi
    [ -n "$xvfb_pid" ] && x_display_aside+=("$xvfb_pid")
    wm_pid=
    xvfb_pid=
}

release_set_aside() {
    local pid
    for pid in "${x_display_aside[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    x_display_aside=()
}

x_display_cleanup() {
    stop_display
    release_set_aside
    rm -rf "$x_display_logs"
}
