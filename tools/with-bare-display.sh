#!/usr/bin/env bash
# Runs a command on a private Xvfb display without a window manager, then tears it down.
# A server that does not come up is tried again on another number, after saying why it failed.
set -euo pipefail

x_display_caller=with-bare-display.sh
. "$(dirname "$0")/x-display.sh"
trap x_display_cleanup EXIT

tries=3
for try in $(seq 1 "$tries"); do
    start_xvfb 1920x1080x24 && break
    set_display_aside
    if [ "$try" -eq "$tries" ]; then
        x_display_say "no display came up in $tries tries"
        exit 1
    fi
    x_display_say "trying another display ($((try + 1)) of $tries)"
done

release_set_aside

"$@"
