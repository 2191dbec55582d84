"""What the desktop tier's scripts share: waiting on a condition with a limit,
the program's windows as the X window manager lists them, real input by
xdotool, and starting the program afresh and ending it.

The scripts beside it import it: Python looks for modules first in the
folder of the script it runs.
"""

import os
import select
import subprocess
import sys
import time

from Xlib import X, display, error

# The running script's name, which starts its messages.
SCRIPT = os.path.splitext(os.path.basename(sys.argv[0]))[0]


def poll(find, timeout, interval=0.05, ignoring=()):
    """find()'s first true answer, asked every interval seconds, once more as
    the timeout runs out; None if none came. An exception of a kind in
    ignoring counts as no answer yet."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = find()
        except ignoring:
            found = None
        if found:
            return found
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def wait_for(what, find, timeout=20, **polling):
    """As poll(), but ends the script with a message naming what never came."""
    return poll(find, timeout, **polling) or sys.exit(f"{SCRIPT}: {what} never appeared")


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True, stdout=subprocess.DEVNULL)


def program_environment(config_home, **variables):
    """The environment of a first start of the program: settings of its own,
    so the administrator password is the default "admin", as the scripts type it."""
    environment = dict(os.environ, XDG_CONFIG_HOME=config_home, **variables)
    environment.pop("KORDEX_INITIAL_PASSWORD", None)
    return environment


def end(process):
    """Ends the process if it still runs."""
    if process.poll() is None:
        process.terminate()
        process.wait(timeout=10)


def report(failures):
    """Prints the failures; the script's exit status."""
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


class X11Desktop:
    """The X display, with the root window's events of the kinds in root_events."""

    def __init__(self, root_events):
        self.d = display.Display()
        self.d.set_error_handler(lambda *_: None)  # windows go away under our feet
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=root_events)
        self.atom = self.d.intern_atom

    def events_until(self, deadline, wanted, alive=lambda: True):
        """Reads X events until wanted(event) holds, the deadline passes or alive() fails."""
        while True:
            while self.d.pending_events():
                if wanted(self.d.next_event()):
                    return True
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not alive():
                return False
            select.select([self.d], [], [], min(remaining, 0.05))

    def windows_of(self, pid):
        """The program's mapped windows that the window manager manages, the one on top last."""
        stacking = self.root.get_full_property(self.atom("_NET_CLIENT_LIST_STACKING"), X.AnyPropertyType)
        windows = []
        for wid in stacking.value if stacking else []:
            window = self.d.create_resource_object("window", wid)
            try:
                owner = window.get_full_property(self.atom("_NET_WM_PID"), X.AnyPropertyType)
                if owner and owner.value[0] == pid and window.get_attributes().map_state == X.IsViewable:
                    windows.append(window)
            except error.XError:
                pass
        return windows

    def title(self, window):
        try:
            name = window.get_full_property(self.atom("_NET_WM_NAME"), X.AnyPropertyType)
            return bytes(name.value).decode("utf-8", "replace") if name else ""
        except error.XError:
            return ""
