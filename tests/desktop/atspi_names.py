#!/usr/bin/python3
"""Reads the running program over the AT-SPI bus, as a screen reader does.

Run inside `desktop-session --accessibility`, with the kordex program as
argument: logs in with real keys, then checks the names and descriptions that
the main window's controls and the user editor's controls give a screen
reader, and prints what it found.
"""

import datetime
import subprocess
import sys
import tempfile

import pyatspi
from gi.repository import GLib

from desktop import end, poll, program_environment, report, wait_for, xdotool

# (role, name, description) that a screen reader must find in each window.
MAIN_WINDOW = [
    (pyatspi.ROLE_COMBO_BOX, "Doors", "Click arrow to list the available doors in the system"),
    (pyatspi.ROLE_TEXT, "Name:", "Change the text to define the name of this door"),
    (pyatspi.ROLE_TEXT, "Door ID:", "This number represents the identification number of this door"),
    (pyatspi.ROLE_TEXT, "Door Information:", "Change text to take notes about this door's behavior"),
    (pyatspi.ROLE_COMBO_BOX, "Assigned Tables:", "Click arrow to list the assigned permission tables"),
    (pyatspi.ROLE_COMBO_BOX, "Permission Groups", "Click arrow to list the permission groups"),
    (pyatspi.ROLE_TEXT, "Group Information:", "Change the text to take notes about this permission group"),
    (pyatspi.ROLE_PUSH_BUTTON, "OPENED", "Click this button to change the working state of this door"),
    (pyatspi.ROLE_PUSH_BUTTON, "Create User", "Click this button to add users to the user arhives"),
    (pyatspi.ROLE_PUSH_BUTTON, "Change Administrator Password",
     "Click this button to change the administrator password"),
    # The panels, named by their headings.
    (pyatspi.ROLE_PANEL, "Doors", ""),
    (pyatspi.ROLE_PANEL, "Permission Groups", ""),
    (pyatspi.ROLE_PANEL, "Users", ""),
    (pyatspi.ROLE_PANEL, "Project Archives", ""),
    (pyatspi.ROLE_PANEL, "Project", ""),
]

USER_EDITOR = [
    (pyatspi.ROLE_TEXT, "Name:", "Edit this box to set the name of the user(Obligatory Field)"),
    (pyatspi.ROLE_TEXT, "Address:", "Edit this box to set  the address of the user(Optional)"),
    (pyatspi.ROLE_TEXT, "CardID:", "Edit this box to set the unique card id number of the user(Obligatory Field)"),
    (pyatspi.ROLE_CHECK_BOX, "Group Memberships:", "Check this box to activate this control."),
    (pyatspi.ROLE_LIST, "Group Memberships:",
     "Check the permission groups to add the newly created user inside them(Optional)"),
    (pyatspi.ROLE_PUSH_BUTTON, "Create", "Click this button to create this user"),
    (pyatspi.ROLE_PUSH_BUTTON, "Cancel", "Click this button to cancel this operation"),
]

# Roles of the input controls, each of which must carry a name.
INPUT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST,
               pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_SPIN_BUTTON}

failures = []


def role_name(role):
    return pyatspi.Atspi.role_get_name(int(role))


def wait_in_tree(what, find, timeout=20):
    """wait_for() on the accessibility tree, read afresh every 0.1 s."""
    # The tree changes while it is read: a read that fails then finds nothing yet.
    return wait_for(what, find, timeout, interval=0.1, ignoring=Exception)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "Kordex":
            return app
    return None


def frame(title):
    app = application()
    if app is None:
        return None
    for window in app:
        if window is not None and window.name == title and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def nodes(root):
    """Every accessible object below root, as (role, name, description, object)."""
    found = []
    for child in root:
        if child is None:
            continue
        found.append((child.getRole(), child.name, child.description, child))
        # A combo box's list of entries lives in its own popup.
        if child.getRole() != pyatspi.ROLE_COMBO_BOX:
            found.extend(nodes(child))
    return found


def check_window(title, role, expected):
    window = wait_in_tree(f'the window "{title}"', lambda: frame(title))
    if window.getRole() != role:
        failures.append(f'{title}: announced as {role_name(window.getRole())}, not {role_name(role)}')
    # The window is filled in once it is shown; wait for its last expected row.
    wait_in_tree(f'the controls of "{title}"',
                 lambda: any((r, n, d) == expected[-1] for r, n, d, _ in nodes(window)))
    found = nodes(window)
    print(f'{title}:')
    for role, name, description, _ in found:
        if role in INPUT_ROLES or description:
            print(f'  {role_name(role):14} name="{name}" description="{description}"')
    seen = {(role, name, description) for role, name, description, _ in found}
    for row in expected:
        if row not in seen:
            failures.append(f'{title}: no {role_name(row[0])} named "{row[1]}" described "{row[2]}"')
    for role, name, _, _ in found:
        if role in INPUT_ROLES and not name:
            failures.append(f'{title}: a {role_name(role)} without a name')
    return window


def press(window, name):
    for role, found_name, _, node in nodes(window):
        if role == pyatspi.ROLE_PUSH_BUTTON and found_name == name:
            node.queryAction().doAction(0)
            return
    sys.exit(f'atspi_names: no button "{name}"')


class FocusLog:
    """The objects that took the focus, in order, from the bus's events."""

    def __init__(self):
        self.taken = []
        pyatspi.Registry.registerEventListener(self.heard, "object:state-changed:focused")

    def heard(self, event):
        if event.detail1:
            self.taken.append(event.source)

    def since(self, start):
        """The focus events after the first start, read as they arrive."""
        while GLib.MainContext.default().iteration(False):
            pass
        return self.taken[start:]


def date_shown(text):
    # "Saturday, 2 January 2027", as the pickers show a date.
    return datetime.datetime.strptime(text, "%A, %d %B %Y").date()


def calendar_days(main_window):
    """The drop-down calendar of a date picker, opened and moved with real
    keys: the one object with the focus is the day under the cursor, named
    by its whole date and selected."""
    press(main_window, "Query Archives")
    title = "Project Archives - User Activity Query"
    query = wait_in_tree(f'the window "{title}"', lambda: frame(title))
    start_date = next(node for role, name, _, node in nodes(query)
                      if role == pyatspi.ROLE_CHECK_BOX and name == "Start Date:")
    start_date.queryAction().doAction(0)
    picker = wait_in_tree("the start date picker, enabled", lambda: next(
        node for role, name, _, node in nodes(query) if role == pyatspi.ROLE_SPIN_BUTTON and name == "Start Date:"
        and node.getState().contains(pyatspi.STATE_ENABLED)))
    picker.queryComponent().grabFocus()
    wait_in_tree("the focus in the start date", lambda: picker.getState().contains(pyatspi.STATE_FOCUSED))
    day = date_shown(picker.queryText().getText(0, -1))
    focus = FocusLog()
    # Five weeks back cross a month's end on any day.
    moves = [(["alt+Down"], 0), (["Right"], 1), (["Down"], 7), (["Left"], -1)] + [(["Up"], -7)] * 5
    # Closed and opened again, on the day reached.
    moves += [(["Escape", "F4"], 0), (["Right"], 1), (["Return", "F4"], 0)]
    for keys, step in moves:
        start = len(focus.taken)
        xdotool("key", *keys)
        day += datetime.timedelta(days=step)
        expected = day.strftime("%A, %-d %B %Y")
        poll(lambda: any(node.name == expected for node in focus.since(start)), 10, interval=0.1, ignoring=Exception)
        taken = [(role_name(node.getRole()), node.name) for node in focus.since(start)]
        # Closed, the calendar hands the focus back to its picker.
        if keys[0] in ("Escape", "Return") and taken[:1] == [("spin button", "Start Date:")]:
            taken = taken[1:]
        if not taken or any(taker != ("table cell", expected) for taker in taken):
            failures.append(f'after {" ".join(keys)} the focus went to {taken}, not the table cell "{expected}"')
            break
        if not focus.taken[-1].getState().contains(pyatspi.STATE_SELECTED):
            failures.append(f'the day under the cursor, "{expected}", is not selected')
        print(f'calendar: {" ".join(keys)}: table cell name="{expected}"')
    xdotool("key", "Escape")
    wait_in_tree("the focus back in the start date", lambda: picker.getState().contains(pyatspi.STATE_FOCUSED))
    press(query, "Cancel")
    wait_in_tree("the query to close", lambda: frame(title) is None)


def main():
    program = sys.argv[1]
    config = tempfile.TemporaryDirectory()
    kordex = subprocess.Popen([program], env=program_environment(config.name))
    try:
        login = wait_in_tree("the login dialog", lambda: frame("Kordex - Authentication"))
        if login.getRole() != pyatspi.ROLE_DIALOG:
            failures.append(f'the login is announced as {role_name(login.getRole())}, not a dialog')
        password = wait_in_tree("the password box", lambda: next(
            (node for role, name, _, node in nodes(login) if role == pyatspi.ROLE_PASSWORD_TEXT), None))
        if password.name != "Password:":
            failures.append(f'the password box is named "{password.name}"')
        # Real keys: the password, then Tab to the Login button and Enter.
        wait_in_tree("the focus in the password box", lambda: password.getState().contains(pyatspi.STATE_FOCUSED))
        xdotool("type", "--delay", "30", "admin")
        text = password.queryText()
        typed = text.getText(0, -1)
        if "admin" in typed or "admin" in password.name + password.description:
            failures.append("the password box gives its text away")
        print(f'login: password text name="{password.name}" text="{typed}"')
        xdotool("key", "Tab", "Return")

        main_window = check_window("Trevanix - Kordex", pyatspi.ROLE_FRAME, MAIN_WINDOW)
        # The status line, where hover help appears, is the window's status bar.
        if not any(role == pyatspi.ROLE_STATUS_BAR for role, _, _, _ in nodes(main_window)):
            failures.append("the main window has no status bar")
        press(main_window, "Create User")
        editor = check_window("Users - Add a New User to the System", pyatspi.ROLE_DIALOG, USER_EDITOR)
        press(editor, "Cancel")
        wait_in_tree("the editor to close", lambda: frame("Users - Add a New User to the System") is None)
        calendar_days(main_window)
    finally:
        end(kordex)
    return report(failures)


if __name__ == "__main__":
    sys.exit(main())
