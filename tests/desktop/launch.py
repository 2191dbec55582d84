#!/usr/bin/python3
"""Starts the program as a desktop launcher does and watches what the desktop sees.

Run inside `desktop-session`, with the kordex program as argument. Like a
launcher of a menu entry with StartupNotify=true, it announces the start on the
root window ("new:") and hands the program its DESKTOP_STARTUP_ID; the start-up
feedback (busy cursor, task bar entry) lasts until the program announces
"remove:" with that ID, which it must do once the login dialog is on screen.
On the way from the login to the main window it checks that every window it
meets (the login, the message box of a wrong password, the main window)
carries the program's icon in _NET_WM_ICON, and that the run ends with 0.
"""

import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, error
from Xlib.protocol import event as xevent

from desktop import X11Desktop, end, program_environment, report, wait_for, xdotool

# The sizes the program carries its icon in.
ICON_SIZES = [16, 24, 32, 48, 64, 128]
LOGIN_TITLE = "Kordex - Authentication"
MAIN_TITLE = "Trevanix - Kordex"

failures = []


class Desktop(X11Desktop):
    def __init__(self):
        # Start-up messages go to the root window for PropertyChange.
        super().__init__(root_events=X.PropertyChangeMask)
        self.sender = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.pending = {}  # the unfinished start-up message of each sender
        self.messages = []

    def announce(self, text):
        """Sends one start-up message, in the 20-byte pieces the protocol has."""
        data = text.encode("utf-8") + b"\0"
        kind = self.atom("_NET_STARTUP_INFO_BEGIN")
        for start in range(0, len(data), 20):
            piece = data[start:start + 20].ljust(20, b"\0")
            message = xevent.ClientMessage(window=self.sender, client_type=kind, data=(8, piece))
            self.root.send_event(message, event_mask=X.PropertyChangeMask)
            kind = self.atom("_NET_STARTUP_INFO")
        self.d.flush()

    def hear(self, e):
        """Collects the start-up message the event carries a piece of; True once one is whole."""
        begin, more = self.atom("_NET_STARTUP_INFO_BEGIN"), self.atom("_NET_STARTUP_INFO")
        if e.type != X.ClientMessage or e.client_type not in (begin, more):
            return False
        text = (b"" if e.client_type == begin else self.pending.get(e.window, b"")) + bytes(e.data[1])
        if b"\0" not in text:
            self.pending[e.window] = text
            return False
        self.messages.append(text.split(b"\0")[0].decode("utf-8", "replace"))
        self.pending.pop(e.window, None)
        return True

    def titles_of(self, pid):
        """The titles of the program's top-level windows, framed or not, mapped or not."""
        titles = []
        for top in self.root.query_tree().children:
            try:
                for window in [top, *top.query_tree().children]:
                    owner = window.get_full_property(self.atom("_NET_WM_PID"), X.AnyPropertyType)
                    if owner and owner.value[0] == pid:
                        titles.append(self.title(window))
            except error.XError:
                pass
        return titles

    def active_window(self):
        active = self.root.get_full_property(self.atom("_NET_ACTIVE_WINDOW"), X.AnyPropertyType)
        return active.value[0] if active else None

    def icon_sizes(self, window):
        """The sizes of the images in the window's _NET_WM_ICON, and whether each
        is opaque in its middle (the icon's door), so not an empty image."""
        try:
            icon = window.get_full_property(self.atom("_NET_WM_ICON"), X.AnyPropertyType, sizehint=1 << 20)
        except error.XError:
            return []
        values = list(icon.value) if icon else []
        sizes = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            pixels = values[2:2 + width * height]
            middle = pixels[(height // 2) * width + width // 2] if len(pixels) == width * height else 0
            sizes.append((width, height, middle >> 24 == 0xFF))
            values = values[2 + width * height:]
        return sorted(sizes)


def check_icon(desktop, window, what):
    sizes = desktop.icon_sizes(window)
    expected = [(size, size, True) for size in ICON_SIZES]
    print(f"{what}: _NET_WM_ICON {', '.join(f'{w}x{h}' for w, h, _ in sizes) or 'none'}")
    if sizes != expected:
        failures.append(f"{what}: _NET_WM_ICON holds {sizes}, not the icon at {ICON_SIZES}")


def main():
    program = sys.argv[1]
    desktop = Desktop()
    startup_id = f"kordex-launch-{os.getpid()}_TIME{int(time.time())}"
    desktop.announce(f"new: ID={startup_id} NAME=Kordex BIN=kordex ICON=io.github.kordex.Kordex "
                     f"SCREEN={desktop.d.get_default_screen()} WMCLASS=kordex")
    config = tempfile.TemporaryDirectory()
    started = time.monotonic()
    kordex = subprocess.Popen([program], env=program_environment(config.name, DESKTOP_STARTUP_ID=startup_id))
    try:
        removed = f"remove: ID={startup_id}"
        if not desktop.events_until(started + 20, lambda e: desktop.hear(e) and removed in desktop.messages):
            failures.append(f'no "{removed}" within 20 s: the launch feedback would go on; heard {desktop.messages}')
        else:
            print(f'"{removed}" {time.monotonic() - started:.2f} s after the start')
            # The window manager may not have framed it yet, but it is there.
            if LOGIN_TITLE not in desktop.titles_of(kordex.pid):
                failures.append("the start-up was announced complete before the login dialog existed")
        login = wait_for("the login dialog", lambda: desktop.windows_of(kordex.pid))[0]
        check_icon(desktop, login, "login dialog")

        # A wrong password: the message box is a window of its own.
        wait_for("the login to be the active window", lambda: desktop.active_window() == login.id)
        xdotool("type", "--delay", 20, "wrong")
        xdotool("key", "Tab", "space")
        box = wait_for("the wrong password's message box",
                       lambda: [w for w in desktop.windows_of(kordex.pid) if w.id != login.id])[0]
        check_icon(desktop, box, "message box")
        xdotool("key", "space")
        wait_for("the login to be active again", lambda: desktop.active_window() == login.id)

        # The right password; the refused one is gone, and the caret is back in the password box.
        xdotool("type", "--delay", 20, "admin")
        xdotool("key", "Tab", "space")
        main_window = wait_for("the main window", lambda: [
            w for w in desktop.windows_of(kordex.pid) if desktop.title(w) == MAIN_TITLE])[0]
        check_icon(desktop, main_window, "main window")
        if any(message.startswith("new:") and startup_id not in message for message in desktop.messages):
            failures.append(f"the program announced a start-up of its own: {desktop.messages}")
        subprocess.run(["wmctrl", "-i", "-c", hex(main_window.id)], check=True)
        status = kordex.wait(timeout=20)
        if status != 0:
            failures.append(f"the run ended with {status}, not 0")
    finally:
        end(kordex)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
