#!/usr/bin/python3
"""The program natively on Wayland, where no X display exists at all.

Starts a headless sway of its own (without XWayland) and the program given as
argument with only WAYLAND_DISPLAY set, as on a Wayland-only desktop. Reads
the compositor's own window list (swaymsg -t get_tree) and its screenshots
(grim): the login dialog comes up as a Wayland window of the program's app id,
real keys from a virtual keyboard (wtype) log in, the main window comes up in
its place, filling the tile sway gives it, and closing it ends the run with 0.
Started as a launcher starts it, with an activation token, the program hands
the token back with its login dialog (as its protocol log shows), which ends
the launcher's start-up feedback.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from desktop import poll, wait_for

APP_ID = "io.github.kordex.Kordex"
LOGIN_TITLE = "Kordex - Authentication"
MAIN_TITLE = "Trevanix - Kordex"

failures = []


class Compositor:
    """A headless sway on a socket of its own. sway refuses to run as root,
    so under root it runs as nobody; the root client may still connect."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="kordex-sway-")
        with open(os.path.join(self.home, "config"), "w") as config:
            config.write("xwayland disable\noutput HEADLESS-1 resolution 1920x1080\n")
        drop = []
        if os.getuid() == 0:
            os.chown(self.home, 65534, 65534)
            drop = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        environment = {"PATH": os.environ["PATH"], "HOME": self.home, "XDG_RUNTIME_DIR": self.home,
                       "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        self.log = open(os.path.join(tempfile.gettempdir(), f"kordex-sway-{os.getpid()}.log"), "w+")
        self.process = subprocess.Popen([*drop, "sway", "-c", os.path.join(self.home, "config")],
                                        env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        names = wait_for("the compositor", self.sockets)
        self.ipc = os.path.join(self.home, names[1])
        self.display = os.path.join(self.home, names[0])

    def sockets(self):
        if self.process.poll() is not None:
            self.log.seek(0)
            sys.exit(f"wayland_login: sway ended with {self.process.returncode}:\n{self.log.read()}")
        names = os.listdir(self.home)
        display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
        ipc = [n for n in names if n.startswith("sway-ipc.")]
        return (display[0], ipc[0]) if display and ipc else None

    def client_environment(self, runtime):
        # Nothing of an X session; the sanitizers' settings of the build under test.
        kept = {name: os.environ[name] for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS") if name in os.environ}
        return {**kept, "PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/"), "XDG_RUNTIME_DIR": runtime,
                "WAYLAND_DISPLAY": self.display, "SWAYSOCK": self.ipc}

    def windows(self):
        """The compositor's windows, as (title, app id, shell, rectangle, id, the
        window's part of the rectangle)."""
        tree = json.loads(subprocess.run(["swaymsg", "-s", self.ipc, "-t", "get_tree"], check=True,
                                         capture_output=True, text=True).stdout)
        found = []

        def walk(node):
            if node.get("pid"):
                found.append((node.get("name"), node.get("app_id"), node.get("shell"), node["rect"], node["id"],
                              node["window_rect"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(tree)
        return found

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()
        os.unlink(self.log.name)
        shutil.rmtree(self.home, ignore_errors=True)


def colours_in(environment, rect, scratch):
    """How many colours the screenshot shows within rect: one for an empty window."""
    shot = os.path.join(scratch, "shot.ppm")
    region = f"{rect['x']},{rect['y']} {rect['width']}x{rect['height']}"
    subprocess.run(["grim", "-t", "ppm", "-g", region, shot], env=environment, check=True)
    with open(shot, "rb") as image:
        data = image.read()
    # P6, width, height, maximum, then the pixels
    header = data.split(maxsplit=4)
    pixels = header[4]
    return len({pixels[i:i + 3] for i in range(0, len(pixels) - 2, 3 * 7)})


def colour_at(environment, x, y, scratch):
    """The colour of one pixel of the screen, as three bytes."""
    shot = os.path.join(scratch, "pixel.ppm")
    subprocess.run(["grim", "-t", "ppm", "-g", f"{x},{y} 1x1", shot], env=environment, check=True)
    with open(shot, "rb") as image:
        return image.read().split(maxsplit=4)[4][:3]


def main():
    program = sys.argv[1]
    scratch = tempfile.TemporaryDirectory()
    runtime = os.path.join(scratch.name, "runtime")
    os.mkdir(runtime, 0o700)
    started = time.monotonic()
    compositor = Compositor()
    environment = compositor.client_environment(runtime)
    # What the screen shows where no window is.
    empty = colour_at(environment, 960, 540, scratch.name)
    token = f"kordex-launch-{os.getpid()}"
    # Full stacks, so that the leaks Qt's Wayland plugin leaves are known by their functions.
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wayland-leaks.supp")
    kordex_environment = dict(environment, XDG_CONFIG_HOME=os.path.join(scratch.name, "config"),
                              XDG_ACTIVATION_TOKEN=token, WAYLAND_DEBUG="client",
                              LSAN_OPTIONS=f"suppressions={suppressions}:fast_unwind_on_malloc=0")
    said = open(os.path.join(scratch.name, "kordex.log"), "w+")
    kordex = subprocess.Popen([program], env=kordex_environment, stderr=said, text=True)
    try:
        login = wait_for("the login dialog", lambda: [w for w in compositor.windows() if w[0] == LOGIN_TITLE])[0]
        print(f"login: {login[:4]}")

        # libwayland names an object interface@id in its protocol log up to
        # 1.21 (Debian 12), interface#id from 1.22 on (Debian 13).
        activation = re.compile(rf'\.activate\("{re.escape(token)}", wl_surface[@#]\d+\)')

        def handed_back():
            said.seek(0)
            return activation.search(said.read()) is not None
        wait_for("the launcher's activation token, handed back", handed_back)
        if login[1:3] != (APP_ID, "xdg_shell"):
            failures.append(f"the login is no native Wayland window of {APP_ID}: {login[1:3]}")
        wait_for("the login dialog's controls on screen", lambda: colours_in(environment, login[3], scratch.name) >= 4)

        # Each wtype brings a new virtual keyboard, and the program hears of it only
        # after the first keys may have gone out: an End first, which changes
        # nothing, and again where none or only some of the keys arrived.
        def keys(*sequence, until):
            for _ in range(5):
                subprocess.run(["wtype", "-k", "End", *sequence], env=environment, check=True)
                if poll(until, 10):
                    return
            sys.exit(f"wayland_login: the program never answered the keys {sequence}")

        def outcome():
            return [w for w in compositor.windows() if w[0] == MAIN_TITLE or (w[0] == LOGIN_TITLE and w[4] != login[4])]
        for attempt in range(3):
            keys("admin", "-k", "Tab", "-k", "space", until=outcome)
            if outcome()[0][0] == MAIN_TITLE:
                break
            print(f"attempt {attempt + 1}: the login refused what arrived of the keys")
            keys("-k", "space", until=lambda: len(compositor.windows()) == 1)
        main_window = wait_for("the main window", lambda: [w for w in compositor.windows() if w[0] == MAIN_TITLE])[0]
        print(f"main window: {main_window[:4]}")
        if main_window[1:3] != (APP_ID, "xdg_shell"):
            failures.append(f"the main window is no native Wayland window of {APP_ID}: {main_window[1:3]}")
        wait_for("the login dialog to go", lambda: all(w[0] != LOGIN_TITLE for w in compositor.windows()))
        wait_for("the main window's controls on screen",
                 lambda: colours_in(environment, main_window[3], scratch.name) >= 4)
        # sway tiles it: the tile is the compositor's, and the window fills
        # it to its corners (read once sway has laid out its title bar).
        settled = [w for w in compositor.windows() if w[4] == main_window[4]][0]
        rect, inside = settled[3], settled[5]
        left, top = rect["x"] + inside["x"], rect["y"] + inside["y"]
        corners = [(left + dx, top + dy) for dx in (2, inside["width"] - 3) for dy in (2, inside["height"] - 3)]
        uncovered = [corner for corner in corners if colour_at(environment, *corner, scratch.name) == empty]
        print(f"main window's tile: {inside} in {rect}")
        if uncovered:
            failures.append(f"the main window leaves its tile {inside} uncovered at {uncovered}")

        subprocess.run(["swaymsg", "-s", compositor.ipc, f"[con_id={main_window[4]}]", "kill"], check=True,
                       stdout=subprocess.DEVNULL)
        status = kordex.wait(timeout=20)
        if status != 0:
            failures.append(f"the run ended with {status}, not 0")
        print(f"the whole run took {time.monotonic() - started:.1f} s")
    finally:
        if kordex.poll() is None:
            kordex.terminate()
            kordex.wait(timeout=10)
        compositor.stop()
        said.seek(0)
        messages = [line for line in said if not line.startswith("[")]  # not the protocol log
        if messages:
            print("kordex said:\n" + "".join(messages))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
