#!/usr/bin/python3
"""What a blind administrator hears: the real program under the Orca screen
reader, driven by real keys.

Run inside `desktop-session --accessibility`, with the kordex program as
argument. Orca runs with a home of its own and a speech server whose output
goes nowhere; what Orca says is read from its speech log, the record of every
utterance it sends to speech that it keeps for its own regression tests, here
written to a file as it goes. Each case waits for the phrases it expects, in
order, and fails with the transcript when one does not come.
"""

import datetime
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from desktop import poll, program_environment, xdotool

# Texts typed into password boxes; neither they nor any of their characters
# may ever be spoken.
WRONG_PASSWORD = "Kwxv"
PASSWORDS = ("admin", "Qzj7", "Hyf3")

# A whole date as the pickers show it: "Friday, 18 December 2026".
WHOLE_DATE = re.compile(r"[A-Z][a-z]+day, \d{1,2} [A-Z][a-z]+ \d{4}")
UTTERANCE = re.compile(r"^SPEECH OUTPUT: '(.*)'(?: voice=\w+)?(?: ?\{.*\})?$")

# Loaded by Orca's Python at start: what Orca sends to speech goes to a file,
# one utterance a line, flushed with each, so that the test reads what was
# said as soon as it is said. Orca 43 keeps a speech log ("speech", in memory
# for its own tests); Orca 48 has none, and writes each utterance only to its
# debug output (print_message and print_tokens, whatever the debug level):
# there the speech lines are taken as they pass.
SPEECH_LOG_TO_FILE = """
import importlib.abc, logging, os, sys

class OneLine(logging.Formatter):
    def format(self, record):
        return super().format(record).replace("\\n", " ")

handler = logging.FileHandler(os.environ["KORDEX_SPEECH_LOG"])
handler.setFormatter(OneLine("%(message)s"))
speech = logging.getLogger("speech")
speech.addHandler(handler)
speech.setLevel(logging.INFO)
speech.propagate = False

def hear_debug(debug):
    def passing(original, text_of):
        def wrapper(*arguments, **keywords):
            text = text_of(*arguments, **keywords)
            if text.startswith("SPEECH OUTPUT:"):
                speech.info(text)
            elif text.startswith("BRAILLE LINE:  "):
                logging.getLogger("braille").info(text)
            return original(*arguments, **keywords)
        return wrapper
    if hasattr(debug, "print_message"):
        debug.print_message = passing(debug.print_message, lambda level, text="", *rest, **more: str(text))
    if hasattr(debug, "print_tokens"):
        debug.print_tokens = passing(debug.print_tokens,
                                     lambda level, tokens, *rest, **more: " ".join(str(t) for t in tokens))

class DebugWatch(importlib.abc.MetaPathFinder):
    def find_spec(self, name, path, target=None):
        if name != "orca.debug":
            return None
        sys.meta_path.remove(self)
        module_found = importlib.util.find_spec(name)
        load = module_found.loader.exec_module
        def exec_module(module):
            load(module)
            hear_debug(module)
        module_found.loader.exec_module = exec_module
        return module_found

import importlib.util
sys.meta_path.insert(0, DebugWatch())
"""

# Orca's braille log ("braille", kept as the speech log is; Orca 48 writes
# each line only to its debug output, taken as it passes above) goes to a
# file too: each line Orca would show on a braille display.
BRAILLE_LOG_TO_FILE = """
braille = logging.FileHandler(os.environ["KORDEX_BRAILLE_LOG"])
braille.setFormatter(OneLine("%(message)s"))
logging.getLogger("braille").addHandler(braille)
logging.getLogger("braille").setLevel(logging.INFO)
"""
BRAILLE_LINE = re.compile(r"^BRAILLE LINE:\s+'(.*)'$")


# The role names a phrase is written with, and what each Orca release says
# for them: Orca 48 says "button" where Orca 43 says "push button".
ROLE_NAMES = {" push button": (" push button", " button")}


def heard(phrase, line):
    """Whether the line holds the phrase, its role named as any release names it."""
    for written, spoken in ROLE_NAMES.items():
        if written in phrase:
            return any(phrase.replace(written, name) in line for name in spoken)
    return phrase in line


class Failure(Exception):
    pass


# Orca will not start while the user has another Orca running anywhere on the
# machine (it asks pgrep), and --replace would kill that one: the user's own
# screen reader, or another test run's. In a process list of its own (a PID
# namespace, which needs no privilege) it sees only itself. Where namespaces
# are refused, it runs as it is, and a second Orca makes it refuse to start.
# A chroot refuses a user namespace to everyone; root needs none there.
NAMESPACE = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
AS_USER = ["--user", "--map-current-user"]


def own_process_list():
    for namespace in ([NAMESPACE[0], *AS_USER, *NAMESPACE[1:]], *([NAMESPACE] if os.getuid() == 0 else [])):
        try:
            if subprocess.run([*namespace, "true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return namespace
        except FileNotFoundError:
            return []
    return []


class Orca:
    def __init__(self, work):
        self.log = os.path.join(work, "speech.log")
        self.cursor = 0
        self.processes = []
        self.typed = []  # (where in the transcript, password) of each typing
        home = os.path.join(work, "home")
        config = os.path.join(work, "speech-dispatcher")
        os.makedirs(home)
        os.makedirs(config)
        # A speech server that accepts speech and plays it to libao's null
        # device: the desktop has no sound.
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "libao"\nAddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        with open(os.path.join(home, ".libao"), "w") as libao:
            libao.write("default_driver=null\n")
        self.socket = os.path.join(work, "speechd.sock")
        self.speech_config = config
        python = os.path.join(work, "python")
        os.makedirs(python)
        with open(os.path.join(python, "sitecustomize.py"), "w") as customize:
            customize.write(SPEECH_LOG_TO_FILE + BRAILLE_LOG_TO_FILE)
        self.environment = dict(os.environ, HOME=home, SPEECHD_ADDRESS=f"unix_socket:{self.socket}",
                                GSETTINGS_BACKEND="memory", PYTHONPATH=python, KORDEX_SPEECH_LOG=self.log)
        self.braille_log = os.path.join(work, "braille.log")
        self.environment["KORDEX_BRAILLE_LOG"] = self.braille_log
        for variable, folder in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                                 ("XDG_CACHE_HOME", ".cache")):
            self.environment[variable] = os.path.join(home, folder)
            os.makedirs(self.environment[variable])
        self.work = work
        # "Orca version 48.1, AT-SPI2 version: 2.56.2"
        version = subprocess.run(["orca", "--version"], capture_output=True, text=True, env=self.environment).stdout
        found = re.search(r"Orca version (\d+)", version)
        self.release = int(found.group(1)) if found else 0

    def start_all(self):
        self.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", self.speech_config,
                    "--communication-method", "unix_socket", "--socket-path", self.socket, "--log-dir", self.work])
        wait_for("the speech server", lambda: os.path.exists(self.socket))
        # KORDEX_ORCA_DEBUG names a file for Orca's debug log, to see why.
        debug = ["--debug-file", os.environ["KORDEX_ORCA_DEBUG"]] if os.environ.get("KORDEX_ORCA_DEBUG") else []
        self.start([*own_process_list(), "orca", "--enable", "braille", "--disable", "braille-monitor",
                    "--disable", "main-window", "--disable", "splash-window", *debug])
        self.expect("Screen reader on")

    def start(self, command, **arguments):
        process = subprocess.Popen(command, env=self.environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, **arguments)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def transcript(self):
        try:
            with open(self.log, errors="replace") as log:
                return [match.group(1) for match in map(UTTERANCE.search, log) if match]
        except FileNotFoundError:
            return []

    def expect(self, *phrases, timeout=30):
        """Waits until the phrases are spoken, in this order, after what the
        last expectation matched."""
        missing = None

        def end_of_phrases():
            nonlocal missing
            spoken = self.transcript()
            at = self.cursor
            for phrase in phrases:
                while at < len(spoken) and not heard(phrase, spoken[at]):
                    at += 1
                if at == len(spoken):
                    missing = phrase
                    return None
                at += 1
            return at

        end = poll(end_of_phrases, timeout, interval=0.1)
        if end is None:
            raise Failure(f'"{missing}" was not spoken')
        self.cursor = end

    def expect_date(self, other_than=None, timeout=30):
        """Waits for a whole date to be spoken, other than the one given."""
        def next_date():
            spoken = self.transcript()
            for at in range(self.cursor, len(spoken)):
                found = WHOLE_DATE.search(spoken[at])
                if found and found.group(0) != other_than:
                    return at, found.group(0)
            return None

        found = poll(next_date, timeout, interval=0.1)
        if found is None:
            raise Failure(f"no whole date other than {other_than} was spoken")
        at, date = found
        self.cursor = at + 1
        return date

    def press(self, name):
        """Presses a key and waits for Orca to answer more than its echo."""
        spoken = len(self.transcript())
        key(name)
        wait_for(f"an answer to {name}", lambda: any(
            line.strip().lower() != name.lower() for line in self.transcript()[spoken:]))
        return spoken

    def tab_to(self, phrase, limit=60):
        """Tabs until the focus is announced with phrase."""
        for _ in range(limit):
            spoken = self.press("Tab")

            # The announcement comes in several utterances, the name, then
            # the description, after the key's echo: what comes before the
            # echo is the end of the last announcement (the focus a closing
            # dialog hands back is announced after the window). Where Orca
            # spoke no echo (a key whose notification to it timed out), all
            # that came after the key.
            def since_echo():
                said = [line.strip() for line in self.transcript()[spoken:]]
                echoes = [at for at, line in enumerate(said) if line.lower() == "tab"]
                return said[echoes[0] + 1:] if echoes else said

            # Done once the phrase is heard, or once Orca has said the name
            # and the description and then fallen quiet for a moment.
            quiet = {"lines": -1, "since": time.monotonic()}

            def done():
                lines = since_echo()
                if any(heard(phrase, line) for line in lines):
                    return True
                if len(lines) != quiet["lines"]:
                    quiet.update(lines=len(lines), since=time.monotonic())
                return len(lines) > 1 and time.monotonic() - quiet["since"] >= 0.3

            poll(done, timeout=3)
            heard_now = since_echo()
            if any(heard(phrase, line) for line in heard_now):
                self.cursor = len(self.transcript())
                return " ".join(heard_now)
        raise Failure(f'Tab never reached "{phrase}"')


def wait_for(what, check, timeout=30):
    if not poll(check, timeout):
        raise Failure(f"{what} did not come")


def key(*keys):
    xdotool("key", "--delay", 80, *keys)


def type_text(text):
    xdotool("type", "--delay", 120, text)


def type_password(orca, password):
    """Types into the focused password box; Orca may say the mask only."""
    orca.typed.append((len(orca.transcript()), password))
    type_text(password)
    orca.expect("*")


def login(orca):
    orca.expect("Kordex - Authentication dialog", "Password: password text")
    type_password(orca, WRONG_PASSWORD)
    key("Tab")
    orca.expect("Login push button")
    key("Return")
    orca.expect("The password you entered is not correct.")
    key("Return")
    # After the refusal the focus is back in the emptied box, and heard there.
    orca.expect("Password: password text")
    type_password(orca, "admin")
    key("Tab", "Return")


def main_window(orca):
    # Orca 48 takes the main window for the active one as soon as it handles
    # a key pressed while the window is there (the Return that logged in), and
    # then treats the window's activation as nothing new: it may say the
    # focused control without the window's name on its first appearance, or
    # only the control's description.
    if orca.release >= 48:
        orca.expect("Click arrow to list the available doors in the system")
    else:
        orca.expect("Trevanix - Kordex frame", "Doors editable combo box")
    for announced in ("Remove Assignment push button", "Name: text", "Door ID: read only text",
                      "State: OPENED push button"):
        key("Tab")
        orca.expect(announced)
    # The door state button says its new caption when Space turns it.
    key("space")
    orca.expect("State: CLOSED push button")
    key("space")
    orca.expect("State: PERMISSIVE push button")


def panel_move(orca):
    """Tabbing out of the doors panel into the permission groups panel is
    heard as a move into that panel, named by its heading."""
    orca.tab_to("Door Information: text")
    announced = orca.tab_to("Permission Groups editable combo box")
    # Orca 48 speaks no container of a combo box (its speech generator's
    # combo box presentation has none of the ancestors that those of other
    # controls begin with); it does say a panel entered on a button (the
    # panels' names are read over the bus by atspi_names.py): heard from
    # Orca 43.
    if orca.release < 48 and "Permission Groups panel" not in announced:
        raise Failure(f'the move into the permission groups panel was heard as "{announced}"')


def control_at(role, name):
    """The screen centre of the main window's control with that role and name."""
    import pyatspi

    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Kordex":
                found = pyatspi.findDescendant(app, lambda node: node.getRole() == role and node.name == name)
                if found is not None:
                    return found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return None

    extents = poll(find, 10, interval=0.2, ignoring=(Exception,))
    if extents is None:
        raise Failure(f'no "{name}" on the accessibility bus')
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def read_status_bar(orca, help_text):
    """Orca's read-status-bar command (Orca+KP_Enter, twice) until it reads
    help_text: the hover help appears once the pointer has come to rest."""
    for _ in range(10):
        key("Insert+KP_Enter", "Insert+KP_Enter")
        try:
            orca.expect(help_text, timeout=2)
            return
        except Failure:
            pass
    raise Failure(f'the status bar never read "{help_text}"')


def status_bar(orca):
    """Hover help shows in the main window's status line, which Orca's
    read-status-bar command finds and reads."""
    import pyatspi
    x, y = control_at(pyatspi.ROLE_PUSH_BUTTON, "Create User")
    xdotool("mousemove", x, y)
    read_status_bar(orca, "Click this button to add users to the user arhives")
    xdotool("mousemove", 1, 1)


def user_editor(orca):
    orca.tab_to("Create User push button")
    key("space")
    orca.expect("Users - Add a New User to the System dialog")
    orca.tab_to("Group Memberships: check box not checked")
    key("space")
    orca.expect("checked")
    orca.tab_to("Group Memberships:")
    # The list is entered with no current group; Down moves to the first.
    key("Down")
    orca.expect("Group1 check box not checked")
    key("space")
    orca.expect("checked")
    key("space")
    orca.expect("not checked")
    orca.tab_to("Create push button")
    key("space")
    orca.expect("The following errors found in your input:")
    key("Return")
    orca.tab_to("Cancel push button")
    key("space")
    orca.expect("Trevanix - Kordex frame")


def password_change(orca):
    orca.tab_to("Change Administrator Password push button")
    key("space")
    orca.expect("Project - Password Change dialog")
    # Each caption is read once, with its field, not as loose text.
    fields = ("Current Password: password text", "New Password: password text",
              "Confirm New Password: password text")
    orca.expect(fields[0])
    for field, password in zip(fields, PASSWORDS):
        if field != fields[0]:
            orca.tab_to(field)
        type_password(orca, password)
    orca.tab_to("Cancel push button")
    key("space")
    orca.expect("Trevanix - Kordex frame")


def enter_ticked_start_date(orca):
    """Opens the user activity query, ticks its start date and tabs into the
    picker; gives what Orca said on entering it."""
    orca.tab_to("Query Archives push button")
    key("space")
    orca.expect("Project Archives - User Activity Query dialog")
    orca.tab_to("Start Date: check box not checked")
    key("space")
    orca.expect("checked")
    return orca.tab_to("Start Date:")


def activity_query(orca):
    announced = enter_ticked_start_date(orca)
    # The picker opens on today, its first field (the day of the week)
    # selected; Up changes that field, Right selects the day of the month,
    # which Up changes, F4 opens the calendar, where Down moves a week on
    # and Enter takes the date. Each change is spoken as the whole new date.
    date = WHOLE_DATE.search(announced).group(0)
    for keys in (["Up"], ["Right", "Up"]):
        key(*keys)
        date = orca.expect_date(other_than=date)
    orca.press("F4")
    orca.press("Down")
    key("Return")
    orca.expect_date(other_than=date)
    orca.tab_to("Cancel push button")
    key("space")
    orca.expect("Trevanix - Kordex frame")


def braille_lines(orca):
    try:
        with open(orca.braille_log, errors="replace") as log:
            return [match.group(1) for match in map(BRAILLE_LINE.search, log) if match]
    except FileNotFoundError:
        return []


def expect_braille(orca, *parts, timeout=15):
    """Waits for a braille line that holds every part, in this order."""
    def shown():
        return any(re.search(".*".join(map(re.escape, parts)), line) for line in braille_lines(orca))
    if not poll(shown, timeout, interval=0.1):
        raise Failure(f"no braille line held {parts}; the last: {braille_lines(orca)[-5:]}")


def braille_captions(orca):
    """The braille line of a list holds its caption, also where the caption
    is shared with an enabling check box or names the list with a part."""
    orca.tab_to("Clear Archives push button")
    key("space")
    orca.expect("Project Archives - Clear User Activity Archives dialog")
    for check, list_caption in (("Group Memberships: check box not checked", ("Group Memberships:", "list")),
                                ("Start Time: check box not checked", ("Start Time: hour", "list"))):
        orca.tab_to(check)
        key("space")
        orca.expect("checked")
        orca.tab_to(list_caption[0])
        expect_braille(orca, *list_caption)
    orca.tab_to("Start Date: check box not checked")
    key("space")
    orca.expect("checked")
    orca.tab_to("Start Date:")
    expect_braille(orca, "Start Date:", "day")
    orca.tab_to("Cancel push button")
    key("space")
    orca.expect("Trevanix - Kordex frame")


def braille_password(orca):
    """A password box's braille line shows a mask for each character typed."""
    orca.tab_to("Change Administrator Password push button")
    key("space")
    orca.expect("Project - Password Change dialog", "Current Password: password text")
    type_password(orca, PASSWORDS[0])
    expect_braille(orca, "Current Password:", "*" * len(PASSWORDS[0]))
    orca.tab_to("Cancel push button")
    key("space")
    orca.expect("Trevanix - Kordex frame")


def expect_run(orca, phrase, timeout=30):
    """Waits for the phrase, whether Orca says it in one utterance or in
    several in a row (Orca 43 says a list's name and its size apart)."""
    def end_of_phrase():
        joined, ends = "", []
        for line in orca.transcript()[orca.cursor:]:
            joined += line.strip().rstrip(".") + " "
            ends.append(len(joined))
        at = joined.find(phrase)
        if at < 0:
            return None
        return orca.cursor + next(i for i, end in enumerate(ends) if end >= at + len(phrase)) + 1

    end = poll(end_of_phrase, timeout, interval=0.1)
    if end is None:
        raise Failure(f'"{phrase}" was not spoken')
    orca.cursor = end


def expect_state(orca, state, timeout=15):
    """Waits for an utterance that ends with the check state, whether Orca
    says the state alone or the item with it: "checked" is not heard in
    "not checked"."""
    ending = re.compile(rf"(?<!not )\b{re.escape(state)}\.?$")

    def said():
        spoken = orca.transcript()
        return next((at + 1 for at in range(orca.cursor, len(spoken)) if ending.search(spoken[at].strip())), None)

    end = poll(said, timeout, interval=0.1)
    if end is None:
        raise Failure(f'"{state}" was not spoken')
    orca.cursor = end


def list_entry(orca):
    """Entering a list says where in it the user is and how many items it
    holds: a list without a current item is entered with its count and no
    item, so that Down lands on the first; one with a current item is
    entered on it, heard with its check state, after the count. Space says
    the new state of the item."""
    orca.tab_to("Query Archives push button")
    key("space")
    # The dialog opens in the doors list, which has no current item yet.
    orca.expect("Project Archives - User Activity Query dialog")
    expect_run(orca, "Doors: List with 3 items")
    key("Down")
    orca.expect("Door1 check box not checked")
    key("space")
    expect_state(orca, "checked")
    key("space")
    expect_state(orca, "not checked")
    key("space")
    expect_state(orca, "checked")
    orca.press("Tab")
    key("shift+Tab")
    expect_run(orca, "Doors: List with 3 items")
    orca.expect("Door1 check box checked")
    orca.tab_to("Start Time: check box not checked")
    key("space")
    orca.expect("checked")
    # Orca 48 counts only the items on screen (its set members must be
    # showing), plain Qt alike.
    size = "List with 25 items" if orca.release < 48 else r"List with \d+ items"
    announced = orca.tab_to("Start Time: hour")
    if not re.search(size, announced):
        raise Failure(f'the hour list was entered without its size: "{announced}"')
    key("Down")
    orca.expect("00")
    orca.press("Tab")
    spoken = len(orca.transcript())
    key("shift+Tab")
    orca.expect("Start Time: hour", "00")
    announced = " ".join(orca.transcript()[spoken:orca.cursor])
    if not re.search(size, announced):
        raise Failure(f'the hour list was entered again without its size: "{announced}"')
    orca.tab_to("Cancel push button")
    key("space")
    orca.expect("Trevanix - Kordex frame")


def date_backwards(orca):
    """Shift+Tab into a date picker reads its caption and its whole date, as
    Tab does."""
    orca.tab_to("Query Archives push button")
    key("space")
    orca.expect("Project Archives - User Activity Query dialog")
    for check in ("Start Date: check box not checked", "End Date: check box not checked"):
        orca.tab_to(check)
        key("space")
        orca.expect("checked")
    orca.tab_to("End Date:")
    spoken = len(orca.transcript())
    key("shift+Tab")
    orca.expect("Start Date:")
    heard = " ".join(orca.transcript()[spoken:])
    # Orca 48 says the role between the caption and the date.
    if not re.search("Start Date: (?:spin button )?" + WHOLE_DATE.pattern, heard):
        raise Failure(f'Shift+Tab into the start date was heard as "{heard}"')
    orca.tab_to("Cancel push button")
    key("space")
    orca.expect("Trevanix - Kordex frame")


def calendar_days(orca):
    """The drop-down calendar opens with its month and the chosen day, each
    move by a day or a week speaks the day reached as a whole date that is
    selected, and Escape and Enter close it on the picker's date."""
    announced = enter_ticked_start_date(orca)
    chosen = datetime.datetime.strptime(WHOLE_DATE.search(announced).group(0), "%A, %d %B %Y").date()

    def whole(day):
        return day.strftime("%A, %-d %B %Y")

    for opening, closing in (("alt+Down", "Escape"), ("F4", "Return")):
        key(opening)
        # Orca 48 speaks no ancestor of a table cell (its cell generator
        # drops the prefix it builds): the month and year are those of the
        # whole date there.
        month = [chosen.strftime("%B %Y")] if orca.release < 48 else []
        orca.expect(*month, whole(chosen), "selected")
        day = chosen
        for move, step in (("Right", 1), ("Down", 7)):
            key(move)
            day += datetime.timedelta(days=step)
            orca.expect(whole(day), "selected")
        spoken = len(orca.transcript())
        key(closing)
        # The picker takes each day as the calendar reaches it, as before:
        # either key closes on the day reached, which the picker speaks
        # with its caption (Orca 48 says the role between them).
        chosen = day
        back = re.compile("Start Date: (?:spin button )?" + re.escape(whole(chosen)))
        wait_for(f"the start date read as {whole(chosen)} after {closing}",
                 lambda: back.search(" ".join(orca.transcript()[spoken:])))
        orca.expect("Use this control to set the start date of your query")
    orca.tab_to("Cancel push button")
    key("space")
    orca.expect("Trevanix - Kordex frame")


def never_brailled(orca):
    secrets = re.compile("|".join(rf"\b{re.escape(secret)}\b" for secret in (WRONG_PASSWORD,) + PASSWORDS),
                         re.IGNORECASE)
    lines = braille_lines(orca)
    if not lines:
        raise Failure("Orca showed no braille line")
    for line in lines:
        if secrets.search(line):
            raise Failure(f'a password was shown in braille: "{line}"')


def never_spoken(orca):
    spoken = orca.transcript()
    for start, password in orca.typed:
        # What Orca said while the password was typed: a character of it
        # would be the key or the inserted text echoed.
        for line in spoken[start:start + 3 * len(password)]:
            said = line.strip().lower()
            if said and said in password.lower():
                raise Failure(f'a character of "{password}" was spoken: "{line}"')
    # "admin" is a word of the login's own heading, "Administrator"; a
    # password would be spoken as a word of its own.
    secrets = (WRONG_PASSWORD,) + PASSWORDS
    spoken_secret = re.compile("|".join(rf"\b{re.escape(secret)}\b" for secret in secrets), re.IGNORECASE)
    for line in spoken:
        if spoken_secret.search(line):
            raise Failure(f'a password was spoken: "{line}"')


def main():
    program = sys.argv[1]
    started = time.monotonic()
    with tempfile.TemporaryDirectory(dir=os.environ.get("KORDEX_KEEP_DIR")) as work:
        orca = Orca(work)
        status = 0
        try:
            orca.start_all()
            config = os.path.join(work, "kordex-config")
            os.makedirs(config)
            orca.processes.append(subprocess.Popen([program], env=program_environment(config)))
            for case in (login, main_window, panel_move, status_bar, user_editor, password_change, activity_query,
                         braille_captions, braille_password, list_entry, date_backwards, calendar_days, never_spoken,
                         never_brailled):
                print(f"screen_reader: {case.__name__}", flush=True)
                case(orca)
        except Failure as failure:
            print(f"FAIL: {failure}")
            status = 1
        finally:
            orca.stop()
            print("What Orca said:")
            for line in orca.transcript():
                print(f"  {line}")
        print(f"screen_reader: {time.monotonic() - started:.1f} s")
        return status


if __name__ == "__main__":
    sys.exit(main())
