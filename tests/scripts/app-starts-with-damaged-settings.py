#!/usr/bin/env python3
"""Starts the real Korvan app once for each damaged settings file: a pipe, a device, a file past
the size cap, one that inflates past it, elements nested 300,000 deep, a file cut short. Each
start must show the window, with the defaults, say on stderr what was set aside, and quit
cleanly on SIGTERM, leaving a good settings file behind.

    app-starts-with-damaged-settings.py path/to/Korvan

Runs on a bare Xvfb screen of its own; prints one line per start, exits non-zero on a failure.
"""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from bare_display import BareDisplay  # noqa: E402

SCREEN = (1280, 800)
WINDOW_BOUND_S = 60   # generous for a loaded machine; a good start takes a second or two
EXIT_BOUND_S = 30
CAP = 1024 * 1024


def product_path(home):
    return os.path.join(home, ".config", "Tarnwick", "Korvan", "Properties.bin")


def wrapper_path(home):
    return os.path.join(home, ".config", "Korvan.settings")


def binary_body(values):
    body = struct.pack("<i", len(values))
    for key, value in values.items():
        body += key.encode() + b"\0" + value.encode() + b"\0"
    return body


def compressed(values):
    return b"CPRP" + zlib.compress(binary_body(values))


def xml(values, tail=""):
    items = "".join('<VALUE name="%s" val="%s"/>' % kv for kv in values.items())
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>%s%s' % (items, tail)).encode()


# What each file holds when it is read: a window size, or a window position.
STORED = {"product": {"WindowWidth": "700", "WindowHeight": "449"},
          "wrapper": {"windowX": "40", "windowY": "30"}}


def damage_rows():
    def data(make):
        return lambda path, which: write(path, make(which))

    def pipe(path, which):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.mkfifo(path)

    def device(path, which):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink("/dev/zero", path)

    def oversized(which):
        values = dict(STORED[which], filler="x" * (CAP + 1000))
        return b"PROP" + binary_body(values) if which == "product" else xml(values, "</PROPERTIES>")

    def inflating(which):
        return compressed(dict(STORED[which], filler="x" * (16 * CAP)))

    def nested(which):
        return xml(STORED[which], '<VALUE name="deep">' + "<a>" * 300000)

    def truncated(which):
        whole = compressed(STORED[which]) if which == "product" else xml(STORED[which], "</PROPERTIES>\n")
        return whole[: len(whole) // 2]

    rows = []
    for which in ("product", "wrapper"):
        rows += [(which, "a pipe", pipe), (which, "a device", device), (which, "past the size cap", data(oversized)),
                 (which, "nested 300000 deep", data(nested)), (which, "cut short", data(truncated))]
    rows.append(("product", "inflating past the size cap", data(inflating)))
    return rows


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def wait_for_window(display, process):
    """The main window's place and size once shown and settled, or None."""
    window = display.wait_for_window(process, "Korvan", WINDOW_BOUND_S)
    return display.geometry(window) if window is not None else None


def start_without_settings(binary, display):
    """The window's size and place on a first start, with no settings file at all."""
    home = tempfile.mkdtemp(prefix="korvan-damaged-settings-")
    env = dict(os.environ, HOME=home, DISPLAY=display.name)
    env.pop("XDG_CONFIG_HOME", None)
    process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = wait_for_window(display, process)
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(EXIT_BOUND_S)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    shutil.rmtree(home, ignore_errors=True)
    return window


def run_row(binary, display, defaults, which, what, make):
    failures = []
    home = tempfile.mkdtemp(prefix="korvan-damaged-settings-")
    path = product_path(home) if which == "product" else wrapper_path(home)
    make(path, which)

    env = dict(os.environ, HOME=home, DISPLAY=display.name)
    env.pop("XDG_CONFIG_HOME", None)
    log_path = os.path.join(home, "stderr.log")
    with open(log_path, "wb") as log:
        start = time.time()
        process = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=log)
        window = wait_for_window(display, process)
        shown_s = time.time() - start
        if window is None:
            failures.append("no window within %d s (exit status %s)" % (WINDOW_BOUND_S, process.poll()))
        elif defaults is not None and window != defaults:
            # Nothing of the damaged file was used: the size and place of a first start.
            failures.append("window at %s, not at %s as with no settings" % (window, defaults))

        process.send_signal(signal.SIGTERM)
        try:
            status = process.wait(EXIT_BOUND_S)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            status = "hung"
    if status != 0:
        failures.append("exit status %s" % status)

    with open(log_path, "rb") as f:
        said = f.read().decode("utf-8", "replace")
    if "Korvan: the settings file %s" % path not in said or "the defaults are used" not in said:
        failures.append("stderr does not say the file was set aside:\n" + said)
    if not os.path.lexists(path + ".damaged"):
        failures.append("the damaged file is not kept beside as %s.damaged" % os.path.basename(path))
    if not os.path.isfile(path) or os.path.islink(path):
        failures.append("no regular settings file written in its place")

    print("%s %s settings %s (window after %.1f s)" % ("FAIL" if failures else "ok  ", which, what, shown_s))
    for failure in failures:
        print("     " + failure)
    sys.stdout.flush()
    if failures:
        print("     files kept in " + home)
    else:
        shutil.rmtree(home, ignore_errors=True)
    return not failures


def main():
    binary = sys.argv[1]
    chosen = sys.argv[2:]
    display = BareDisplay(*SCREEN)
    failed = 0
    try:
        defaults = start_without_settings(binary, display)
        if defaults is None:
            print("FAIL no window on a first start without settings")
            failed += 1
        for which, what, make in damage_rows():
            if chosen and "%s %s" % (which, what) not in chosen:
                continue
            if not run_row(binary, display, defaults, which, what, make):
                failed += 1
    finally:
        display.close()
    print("%d start(s) failed" % failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
