"""A bare Xvfb screen for the scripts that start the real app: no window manager, so a window
keeps the size the app asks for.

Xvfb picks a free display number itself (-displayfd) and reports it once it takes connections,
so two scripts starting at once never race for one number. A server that does not come up is
tried again, after saying why.
"""

import os
import subprocess
import sys
import tempfile
import time

START_BOUND_S = 60   # a loaded machine may take many seconds
TRIES = 3


class BareDisplay:
    def __init__(self, width, height):
        self.width, self.height = width, height
        for attempt in range(1, TRIES + 1):
            if self._start():
                return
            print("bare_display: Xvfb did not come up (try %d of %d): %s" % (attempt, TRIES, self.why), file=sys.stderr)
        raise RuntimeError("no X display: " + self.why)

    def _start(self):
        read_end, write_end = os.pipe()
        log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                         "%dx%dx24" % (self.width, self.height), "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=log, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.time() + START_BOUND_S
        os.set_blocking(read_end, False)
        try:
            while not number.endswith(b"\n"):
                try:
                    chunk = os.read(read_end, 16)
                except BlockingIOError:
                    chunk = None
                if chunk == b"" or self.process.poll() is not None:
                    self.why = "it exited with status %s" % self.process.wait()
                    break
                if time.time() > deadline:
                    self.why = "no display number within %d s" % START_BOUND_S
                    self.process.kill()
                    self.process.wait()
                    break
                if chunk:
                    number += chunk
                else:
                    time.sleep(0.05)
        finally:
            os.close(read_end)
        if not number.endswith(b"\n"):
            log.seek(0)
            said = log.read().decode(errors="replace").strip().splitlines()[-5:]
            self.why += "; it said: " + (" | ".join(said) if said else "nothing")
            return False
        self.name = ":" + number.decode().strip()
        return True

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=self.name),
                              capture_output=True, text=True).stdout

    def geometry(self, window):
        """A window's x, y, width and height, or None when it is gone."""
        try:
            shell = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
            return int(shell["X"]), int(shell["Y"]), int(shell["WIDTH"]), int(shell["HEIGHT"])
        except (KeyError, ValueError):
            return None

    def wait_for_window(self, process, title, seconds):
        """The id of the process's main window once it is shown and has kept its place and size
        over a few polls (an app may size and place its window after mapping it), or None."""
        end = time.time() + seconds
        last, same = None, 0
        while time.time() < end and process.poll() is None:
            ids = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title).split()
            if ids:
                now = self.geometry(ids[-1])
                same = same + 1 if now is not None and now == last else 0
                last = now
                if same >= 5:
                    return ids[-1]
            time.sleep(0.1)
        return None

    def close(self):
        self.process.terminate()
        self.process.wait()
