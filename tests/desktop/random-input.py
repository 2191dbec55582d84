#!/usr/bin/python3
"""Seeded streams of real X input against the real kordex program.

Runs on a desktop that desktop-session started. Each event is one action a
user could take on the window on top (clicks and rests at random points,
typing with Turkish letters, Tab, Enter, Escape, Space, arrows, paste, the
close box; another program copying something, or owning the clipboard and
never answering, answering late or dying in the middle of handing its text
over), sent by xdotool; once the
program has answered a _NET_WM_PING sent after it and the window manager has
handled what it asked for, the next event follows. A normal exit (0) starts
the program again; a crash, a sanitizer report or a window that answers no
ping within --hang-seconds fails the run and prints the seed and the events
that led there.
"""

import argparse
import collections
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, error
from Xlib.protocol import event as xevent

from desktop import X11Desktop, program_environment, xdotool

LOGIN_TITLE = "Kordex - Authentication"
PASSWORD = "admin"
LETTERS = "abcçdefgğhıijklmnoöprsştuüvyzABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ0123456789 .,-/@'\"*"
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer")


class Failure(Exception):
    pass


class Desktop(X11Desktop):
    """The X side: kordex's windows, pings, and the window manager's round trip."""

    def __init__(self):
        # Qt sends its answers to pings to the root window for StructureNotify
        # and SubstructureRedirect; the window manager holds the latter.
        super().__init__(root_events=X.StructureNotifyMask | X.PropertyChangeMask)
        self.probe = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
        supported = self.root.get_full_property(self.atom("_NET_SUPPORTED"), X.AnyPropertyType)
        self.wm_answers_extents = supported and self.atom("_NET_REQUEST_FRAME_EXTENTS") in supported.value
        self.serial = 0

    def geometry(self, window):
        """Position on the screen and size of the window's client area."""
        try:
            g = window.get_geometry()
            origin = self.root.translate_coords(window, 0, 0)
            return origin.x, origin.y, g.width, g.height
        except error.XError:
            return None

    def frame_extents(self, window):
        try:
            extents = window.get_full_property(self.atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
            return list(extents.value) if extents else [0, 0, 0, 0]
        except error.XError:
            return [0, 0, 0, 0]

    def ping(self, window, deadline, alive):
        """True once the window's program answers _NET_WM_PING (Qt answers it from its event loop)."""
        self.serial += 1
        stamp = self.serial
        ping = xevent.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                    data=(32, [self.atom("_NET_WM_PING"), stamp, window.id, 0, 0]))
        window.send_event(ping, event_mask=0)
        self.d.flush()
        net_wm_ping = self.atom("_NET_WM_PING")
        return self.events_until(deadline, lambda e: e.type == X.ClientMessage and e.window == self.root
                                 and e.data[1][0] == net_wm_ping and e.data[1][1] == stamp, alive)

    def wm_round_trip(self, deadline):
        """Returns once the window manager has handled every request before this one
        (a dialog just mapped is then managed and stacked)."""
        if not self.wm_answers_extents:
            return
        request = xevent.ClientMessage(window=self.probe, client_type=self.atom("_NET_REQUEST_FRAME_EXTENTS"),
                                       data=(32, [0, 0, 0, 0, 0]))
        self.root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.flush()
        extents = self.atom("_NET_FRAME_EXTENTS")
        self.events_until(deadline, lambda e: e.type == X.PropertyNotify and e.window == self.probe
                          and e.atom == extents)


SELECTION_OWNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "selection-owner.py")


class Offers:
    """Another program owning the clipboard and the selection: xclip with an
    offer, a misbehaving owner (selection-owner.py), or nobody."""

    # (name, target and data for xclip, or how the misbehaving owner behaves)
    KINDS = [
        ("nobody", None, b""),
        ("text", "UTF8_STRING", "Kapı 3 açık".encode()),
        ("two lines", "UTF8_STRING", "İlk satır\nikinci".encode()),
        ("a NUL", "UTF8_STRING", b"kap\0i"),
        ("an image", "image/png", b"\x89PNG\r\n\x1a\n"),
        ("256 KiB of text", "UTF8_STRING", b"x" * 262144),
        ("an owner that never answers", None, ["never"]),
        ("an owner that answers 3 s late", None, ["late", "3"]),
        ("an owner that dies while handing over", None, ["dies"]),
    ]

    def __init__(self):
        self.owners = []

    def offer(self, kind):
        self.stop()
        _, target, data = kind
        if isinstance(data, list):
            owner = subprocess.Popen([SELECTION_OWNER, *data], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.owners.append(owner)
            # It owns both selections once it says so.
            if select.select([owner.stdout], [], [], 5)[0]:
                owner.stdout.readline()
        elif target:
            for selection in ("clipboard", "primary"):
                owner = subprocess.Popen(["xclip", "-quiet", "-selection", selection, "-target", target, "-in"],
                                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                owner.stdin.write(data)
                owner.stdin.close()
                self.owners.append(owner)

    def stop(self):
        for owner in self.owners:
            owner.kill()
            owner.wait()
            if owner.stdout:
                owner.stdout.close()
        self.owners = []


class Run:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.desktop = Desktop()
        self.offers = Offers()
        self.work = tempfile.mkdtemp(prefix="kordex-random-input-")
        self.log = collections.deque(maxlen=40)
        self.log_file = open(os.path.join(self.work, "events.log"), "w", encoding="utf-8")
        self.program = None
        self.starts = 0
        self.tops = collections.Counter()

    # The program ---------------------------------------------------------

    def start(self):
        env = program_environment(tempfile.mkdtemp(dir=self.work, prefix="config-"))
        env.setdefault("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1")
        env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
        self.stderr_path = os.path.join(self.work, f"stderr-{self.starts}.txt")
        self.program = subprocess.Popen([self.args.program], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=open(self.stderr_path, "wb"))
        self.starts += 1
        self.note(f"start {self.starts}")

    def alive(self):
        return self.program.poll() is None

    def check_exit(self):
        """Fails on a crash or a report; True when the program ended normally."""
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            output = f.read()
        if any(mark in output for mark in SANITIZER_MARKS):
            raise Failure("sanitizer report", output)
        code = self.program.poll()
        if code is None:
            return False
        if code != 0:
            what = f"killed by signal {-code}" if code < 0 else f"exit status {code}"
            raise Failure(f"the program ended with {what}", output)
        self.note("normal exit")
        return True

    def top_window(self):
        """The program's window on top once it has one, starting it where it has ended."""
        deadline = time.monotonic() + self.args.hang_seconds
        while True:
            if self.program is None or self.check_exit():
                self.start()
                deadline = time.monotonic() + self.args.hang_seconds
            windows = self.desktop.windows_of(self.program.pid)
            if windows:
                return windows[-1]
            if time.monotonic() > deadline:
                raise Failure(f"the program runs without a window for {self.args.hang_seconds} s", self.stderr())
            # Windows come and go with property changes on the root window.
            self.desktop.events_until(min(deadline, time.monotonic() + 0.5), lambda e: e.type == X.PropertyNotify,
                                      self.alive)

    def settle(self):
        """Waits until the program has handled every event sent so far, or fails on a hang."""
        deadline = time.monotonic() + self.args.hang_seconds
        while self.alive():
            windows = self.desktop.windows_of(self.program.pid)
            if not windows:
                break  # between windows: top_window() waits for the next one
            # A window may close before it answers: ask again, briefly each time.
            if self.desktop.ping(windows[-1], min(deadline, time.monotonic() + 1.0), self.alive):
                self.desktop.wm_round_trip(time.monotonic() + 5)
                return
            if time.monotonic() > deadline:
                raise Failure(f"the window \"{self.desktop.title(windows[-1])}\" answered no ping for "
                              f"{self.args.hang_seconds} s", self.stderr() + self.backtrace())
        self.check_exit()

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def backtrace(self):
        if not shutil.which("gdb"):
            return ""
        result = subprocess.run(["gdb", "-p", str(self.program.pid), "-batch", "-ex", "thread apply all bt 30"],
                                capture_output=True, text=True, timeout=120)
        return "\n--- where the program is ---\n" + result.stdout

    # The actions ---------------------------------------------------------

    def note(self, text):
        self.log.append(text)
        self.log_file.write(text + "\n")

    def point_in(self, geometry):
        x, y, w, h = geometry
        return x + self.rng.randrange(max(w, 1)), y + self.rng.randrange(max(h, 1))

    def act(self, number, window):
        title = self.desktop.title(window)
        self.tops[title] += 1
        geometry = self.desktop.geometry(window)
        if geometry is None:
            return
        x, y, w, h = geometry
        rng = self.rng
        if title == LOGIN_TITLE and rng.random() < 0.3:
            # The password box's centre in the login's design (456 x 173).
            action = ["log in", lambda: (xdotool("mousemove", x + w * 332 // 456, y + h * 79 // 173, "click", 1),
                                         xdotool("key", "ctrl+a"), xdotool("type", "--delay", 1, "--", PASSWORD),
                                         xdotool("key", "Tab", "space"))]
        else:
            actions = self.actions(geometry, window)
            action = rng.choices([a[1:] for a in actions], weights=[a[0] for a in actions])[0]
        name, perform = action
        self.note(f"#{number} [{title}] {name}")
        perform()

    def actions(self, geometry, window):
        """Every action on the window on top, with its weight."""
        rng = self.rng
        px, py = self.point_in(geometry)
        text = "".join(rng.choice(LETTERS) for _ in range(rng.randint(1, 8)))
        arrow = rng.choice(["Up", "Down", "Left", "Right"])
        rest = round(rng.uniform(0.3, 0.6), 2)
        kind = rng.choice(Offers.KINDS)
        x, y, w, _ = geometry
        left, right, top, _ = self.desktop.frame_extents(window)
        # The close button ends the title bar on the right.
        close = (x + w + right - max(top // 2, 4), y - max(top // 2, 1))
        return [
            (30, f"click at {px},{py}", lambda: xdotool("mousemove", px, py, "click", 1)),
            (10, f"move to {px},{py}", lambda: xdotool("mousemove", px, py)),
            (3, f"double click at {px},{py}", lambda: xdotool("mousemove", px, py, "click", "--repeat", 2, 1)),
            (3, f"right click at {px},{py}", lambda: xdotool("mousemove", px, py, "click", 3)),
            (3, f"middle click at {px},{py}", lambda: xdotool("mousemove", px, py, "click", 2)),
            # A user's pause: long enough for hover help to come up.
            (2, f"rest at {px},{py} for {rest} s", lambda: (xdotool("mousemove", px, py), time.sleep(rest))),
            (15, f"type {text!r}", lambda: xdotool("type", "--delay", 1, "--", text)),
            (8, "Tab", lambda: xdotool("key", "Tab")),
            (4, "Shift+Tab", lambda: xdotool("key", "shift+Tab")),
            (4, "Enter", lambda: xdotool("key", "Return")),
            (3, "Escape", lambda: xdotool("key", "Escape")),
            (5, "Space", lambda: xdotool("key", "space")),
            (6, arrow, lambda: xdotool("key", arrow)),
            (2, "Ctrl+V", lambda: xdotool("key", "ctrl+v")),
            (1, "Shift+Insert", lambda: xdotool("key", "shift+Insert")),
            (2, "BackSpace", lambda: xdotool("key", "BackSpace")),
            (1, "Ctrl+A", lambda: xdotool("key", "ctrl+a")),
            (1, "Alt+Down", lambda: xdotool("key", "alt+Down")),
            (1, "Alt+F4", lambda: xdotool("key", "alt+F4")),
            (1, f"close box at {close[0]},{close[1]}", lambda: xdotool("mousemove", *close, "click", 1)),
            (1, f"another program offers {kind[0]}", lambda: self.offers.offer(kind)),
        ]

    # The run -------------------------------------------------------------

    def run(self):
        began = time.monotonic()
        try:
            for number in range(1, self.args.events + 1):
                window = self.top_window()
                self.act(number, window)
                self.settle()
        except Failure as failure:
            self.report(failure, number, began)
            return 1
        finally:
            self.offers.stop()
            if self.program and self.alive():
                self.program.kill()
                self.program.wait()
            self.log_file.close()
        elapsed = time.monotonic() - began
        print(f"random input, seed {self.args.seed}: {self.args.events} events, {self.starts - 1} restarts, "
              f"0 reports, 0 hangs, {elapsed:.0f} s ({self.args.events / elapsed:.1f} events/s)")
        print("windows on top:", ", ".join(f"{title or '(untitled)'} {count}"
                                           for title, count in self.tops.most_common()))
        shutil.rmtree(self.work, ignore_errors=True)
        return 0

    def report(self, failure, number, began):
        what, output = failure.args
        print(f"FAILED after {number} events ({time.monotonic() - began:.0f} s, {self.starts} starts): {what}")
        print(f"seed {self.args.seed}; replay: bash scripts/fuzz-desktop --seed {self.args.seed} --events {number}")
        print("the last events:")
        for line in self.log:
            print("   ", line)
        print(f"every event: {self.log_file.name}")
        print("--- the program's standard error ---")
        print(output[-20000:])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the kordex program to drive")
    parser.add_argument("--events", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    # A window that answers nothing for longer is one the desktop offers to kill.
    parser.add_argument("--hang-seconds", type=float, default=2)
    args = parser.parse_args()
    if "DISPLAY" not in os.environ:
        sys.exit("run through tests/desktop/desktop-session")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(Run(args).run())


if __name__ == "__main__":
    main()
