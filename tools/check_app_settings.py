#!/usr/bin/env python3
"""Starts the real Korvan app on private X displays with prepared settings files and checks what
a musician relies on: SIGTERM and SIGINT quit with the same saves as closing the window, and
damaged or hostile settings files (empty, truncated, random bytes, absurd values, a folder in the
file's place) never stop the app, never open a window off the screen, and never cost the user the
settings kept in the other file.

    tools/check_app_settings.py path/to/Korvan [scenario-name ...]

Prints one line per scenario and exits non-zero when one fails.
"""

import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
import zlib

from bare_display import BareDisplay

BINARY = None
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEED_STATE = os.path.join(ROOT, "fuzz", "corpus", "state", "Aggression.bin")
SEED_AUDIO_SETUP = '<DEVICESETUP deviceType="ALSA" audioOutputDeviceName="korvan-check-device" audioInputDeviceName="" audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>'

# JUCE's MemoryBlock text form: the size, a dot, six bits a character, lowest bits first.
B64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(data):
    n = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return "%d.%s" % (len(data), "".join(B64[(n >> (6 * i)) & 63] for i in range(chars)))


def from_juce_base64(text):
    size, _, body = text.partition(".")
    n = 0
    for i, c in enumerate(body):
        n |= B64.index(c) << (6 * i)
    return (n & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


def state_preset_name(blob):
    """The preset name held in a processor state blob ("VC2!", length, XML text)."""
    if blob[:4] != b"VC2!":
        return None
    length = struct.unpack("<I", blob[4:8])[0]
    return ET.fromstring(blob[8:8 + length].decode("utf-8")).get("presetName")


# The product's settings: JUCE's compressed binary properties ("CPRP", zlib, count, key/value).
def write_product_settings(path, values):
    body = struct.pack("<i", len(values))
    for key, value in values.items():
        body += key.encode() + b"\0" + str(value).encode() + b"\0"
    write_bytes(path, b"CPRP" + zlib.compress(body))


def read_product_settings(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"CPRP":
        raise ValueError("not compressed properties")
    body = zlib.decompress(data[4:])
    count = struct.unpack("<i", body[:4])[0]
    parts = body[4:].split(b"\0")
    return {parts[2 * i].decode(): parts[2 * i + 1].decode() for i in range(count)}


def write_standalone_settings(path, values):
    root = ET.Element("PROPERTIES")
    for key, value in values.items():
        ET.SubElement(root, "VALUE", name=key, val=value)
    write_bytes(path, b'<?xml version="1.0" encoding="UTF-8"?>\n\n' + ET.tostring(root))


def read_standalone_settings(path):
    # JUCE keeps a value that is XML as a child element, any other as an attribute.
    root = ET.parse(path).getroot()
    return {v.get("name"): v.get("val") if v.get("val") is not None else ET.tostring(v[0]).decode()
            for v in root.iter("VALUE")}


def stored_sound_dropped(path):
    """Whether the window's settings file no longer holds a sound (read while the app may be
    writing it)."""
    try:
        return "filterState" not in read_standalone_settings(path)
    except (OSError, ET.ParseError):
        return False


def output_device(audio_setup):
    try:
        return ET.fromstring(audio_setup or "").get("audioOutputDeviceName")
    except ET.ParseError:
        return None


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


class App:
    def __init__(self, binary, home, display):
        self.home, self.display = home, display
        env = dict(os.environ, HOME=home, DISPLAY=display.name)
        env.pop("XDG_CONFIG_HOME", None)
        self.log = open(os.path.join(home, "app.log"), "wb")
        self.process = subprocess.Popen([binary], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None

    def xdotool(self, *args):
        return self.display.xdotool(*args)

    def wait_for_window(self, seconds=30):
        """Waits until the main window is shown and settled."""
        self.window = self.display.wait_for_window(self.process, "Korvan", seconds)
        return self.window is not None

    def visible_windows(self):
        """The app's windows on screen: the main window, and a menu while one is open."""
        return set(self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)).split())

    def wait_until(self, condition, seconds=20):
        end = time.time() + seconds
        while time.time() < end:
            if condition():
                return True
            time.sleep(0.05)
        return condition()

    def choose_menu_row(self, menu, x, y, tries=10):
        """Clicks a row of an open menu until the menu closes. A menu takes no click in the first
        moments after it opens (against the press that opened it), however long those take on
        a busy machine; a user clicks again, and so does this."""
        for _ in range(tries):
            if menu not in self.visible_windows():
                return True
            self.xdotool("mousemove", str(x), str(y), "click", "1")
            if self.wait_until(lambda: menu not in self.visible_windows(), 3):
                return True
        return False

    def open_menu_at(self, x, y):
        """Clicks where the window's Options button is and waits for its menu; a click that
        lands before the window reacts is repeated. The menu's window id, or None."""
        before = self.visible_windows()
        for _ in range(3):
            self.xdotool("mousemove", str(x), str(y), "click", "1")
            if self.wait_until(lambda: self.visible_windows() - before, 10):
                return sorted(self.visible_windows() - before)[0]
        return None

    def geometry(self):
        return self.display.geometry(self.window)

    def stop(self, sig, seconds=20):
        self.process.send_signal(sig)
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return "hung"

    def log_text(self):
        self.log.flush()
        with open(os.path.join(self.home, "app.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")


class Check:
    def __init__(self):
        self.failures = []

    def expect(self, condition, message):
        if not condition:
            self.failures.append(message)


def seeded_state():
    with open(SEED_STATE, "rb") as f:
        return f.read()


def home_paths(home):
    return (os.path.join(home, ".config", "Tarnwick", "Korvan", "Properties.bin"),
            os.path.join(home, ".config", "Korvan.settings"))


def good_standalone_values():
    return {"filterState": juce_base64(seeded_state()), "audioSetup": SEED_AUDIO_SETUP, "shouldMuteInput": "1",
            "windowX": "40", "windowY": "30"}


def good_product_values():
    return {"WindowWidth": "700", "WindowHeight": "449", "SomeOtherSetting": "kept"}


def session_end(sig, change_sound):
    """The sound (changed through the window's Options menu when asked) and the device setup are
    on disk after the signal, and the app exits cleanly."""

    def run(home, display, check):
        product, standalone = home_paths(home)
        write_standalone_settings(standalone, good_standalone_values())
        app = App(BINARY, home, display)
        check.expect(app.wait_for_window(), "no window")
        expected_preset = state_preset_name(seeded_state())
        if change_sound and app.window:
            # Options > Reset to default state: the sound the musician plays now.
            x, y, w, h = app.geometry()
            menu = app.open_menu_at(x + 30, y + 12)
            check.expect(menu is not None, "the Options menu did not open")
            if menu is not None:
                # The menu opens at the pointer; its fifth row (after two separators) is the
                # reset. The window's menu is drawn at scale 1 whatever the editor's size, so its
                # rows stay put.
                app.choose_menu_row(menu, x + 30 + 60, y + 12 + 132)
                check.expect(menu not in app.visible_windows(), "the Options menu did not close")
                # The reset drops the stored sound from the window's settings, which are written
                # a few seconds later: then the app plays the new sound.
                check.expect(app.wait_until(lambda: stored_sound_dropped(standalone), 30),
                             "the reset never reached the app's settings")
            expected_preset = "Initial_Preset"
        status = app.stop(sig)
        check.expect(status == 0, "exit status %s" % status)
        saved = read_standalone_settings(standalone)
        check.expect("filterState" in saved, "no sound stored")
        if "filterState" in saved:
            name = state_preset_name(from_juce_base64(saved["filterState"]))
            check.expect(name == expected_preset, "stored sound is %r, not %r" % (name, expected_preset))
        check.expect(output_device(saved.get("audioSetup")) == "korvan-check-device", "device setup not kept: %r" % saved.get("audioSetup"))
        check.expect(os.path.isfile(product) and "WindowWidth" in read_product_settings(product), "window size not stored")

    return run


DAMAGE = {
    "empty": lambda good: b"",
    "truncated": lambda good: good[: len(good) // 2],
    "random bytes": lambda good: bytes(random.Random(20).randrange(256) for _ in range(3000)),
}


def damaged(which, kind):
    """One file damaged, the other good: the app starts, its window fits the screen, and after
    closing, the damaged file is a readable file again and the good one still holds what it held."""

    def run(home, display, check):
        product, standalone = home_paths(home)
        write_product_settings(product, good_product_values())
        write_standalone_settings(standalone, good_standalone_values())
        target = product if which == "product" else standalone
        if kind == "folder":
            os.remove(target)
            os.makedirs(os.path.join(target, "inside"))
            write_bytes(os.path.join(target, "inside", "user-file"), b"the user's")
        elif kind in DAMAGE:
            with open(target, "rb") as f:
                good = f.read()
            write_bytes(target, DAMAGE[kind](good))
        else:
            kind(product, standalone)

        app = App(BINARY, home, display)
        check.expect(app.wait_for_window(), "no window; log:\n" + app.log_text())
        if app.window:
            x, y, w, h = app.geometry()
            # JUCE's wrapper places the window before it turns resizable, which can push the
            # window's edge a few pixels past the screen's; the size and the title bar must fit.
            check.expect(w <= display.width and h <= display.height and x >= 0 and y >= 0 and x + w <= display.width + 8 and y + 34 <= display.height,
                         "window %dx%d at %d,%d off a %dx%d screen" % (w, h, x, y, display.width, display.height))
        status = app.stop(signal.SIGTERM)
        check.expect(status == 0, "exit status %s" % status)

        if kind == "folder":
            aside = target + ".folder"
            check.expect(os.path.isfile(os.path.join(aside, "inside", "user-file")), "the folder is not beside the file with its contents")
            check.expect("moved to" in app.log_text(), "the move is not reported")

        try:
            stored = read_product_settings(product)
            check.expect(int(stored.get("WindowWidth", "0")) > 0, "no window size stored")
            if which != "product":
                check.expect(stored.get("SomeOtherSetting") == "kept", "product settings lost: %r" % stored)
        except Exception as e:
            check.expect(False, "product settings unreadable after closing: %s" % e)
        try:
            stored = read_standalone_settings(standalone)
            check.expect("filterState" in stored, "no sound stored")
            if which != "standalone":
                check.expect(output_device(stored.get("audioSetup")) == "korvan-check-device", "device setup lost")
                check.expect(state_preset_name(from_juce_base64(stored["filterState"])) == state_preset_name(seeded_state()),
                             "sound lost")
        except Exception as e:
            check.expect(False, "standalone settings unreadable after closing: %s" % e)

    return run


def absurd_window_size(width, height):
    def damage(product, standalone):
        write_product_settings(product, dict(good_product_values(), WindowWidth=width, WindowHeight=height))
    return damage


def absurd_standalone(values):
    def damage(product, standalone):
        write_standalone_settings(standalone, dict(good_standalone_values(), **values))
    return damage


SCENARIOS = [
    ("SIGTERM stores the sound and the device setup", (1920, 1080), session_end, (signal.SIGTERM, False)),
    ("SIGINT stores a sound changed in the window", (1920, 1080), session_end, (signal.SIGINT, True)),
    ("SIGTERM stores a sound changed in the window", (1920, 1080), session_end, (signal.SIGTERM, True)),
] + [
    ("%s settings %s" % (which, name), (1280, 800), damaged, (which, name))
    for which in ("product", "standalone") for name in ("empty", "truncated", "random bytes", "folder")
] + [
    ("window size larger than the screen", (1280, 800), damaged, ("product", absurd_window_size("4000", "2568"))),
    ("window size beyond every limit", (1280, 800), damaged, ("product", absurd_window_size("2147483647", "-7"))),
    ("window size not a number", (1280, 800), damaged, ("product", absurd_window_size("wide", "tall"))),
    ("window position off every screen", (1280, 800), damaged, ("standalone", absurd_standalone({"windowX": "99999", "windowY": "-99999"}))),
    ("stored sound damaged", (1280, 800), damaged, ("standalone", absurd_standalone({"filterState": "3000.zzzz"}))),
    ("device setup damaged", (1280, 800), damaged, ("standalone", absurd_standalone({"audioSetup": "<DEVICESETUP audioDeviceRate=\"-1\" audioDeviceBufferSize=\"999999999\""}))),
]


def main():
    global BINARY
    BINARY = sys.argv[1]
    chosen = sys.argv[2:]
    failed = 0
    for name, (width, height), make, args in SCENARIOS:
        if chosen and name not in chosen:
            continue
        home = tempfile.mkdtemp(prefix="korvan-settings-check-")
        display = BareDisplay(width, height)
        check = Check()
        try:
            make(*args)(home, display, check)
        except Exception as e:
            check.expect(False, "error: %r" % e)
        finally:
            display.close()
        if check.failures:
            failed += 1
            print("FAIL %s (files kept in %s)" % (name, home))
            for f in check.failures:
                print("     " + f)
        else:
            print("ok   %s" % name)
            shutil.rmtree(home, ignore_errors=True)
        sys.stdout.flush()
    print("%d of %d scenarios failed" % (failed, len([s for s in SCENARIOS if not chosen or s[0] in chosen])))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
