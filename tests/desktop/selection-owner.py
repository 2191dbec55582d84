#!/usr/bin/python3
"""Owns the clipboard and the primary selection as a misbehaving program does.

    selection-owner.py never       takes every request and never answers
    selection-owner.py late SECS   answers every request SECS seconds late
    selection-owner.py dies        starts an incremental transfer of its text
                                   and ends in the middle of it

A hung program, a slow remote session and a program that crashes while
another reads from it. Prints "owning" once it owns both selections, and ends
when another program takes them or when it is told to.
"""

import select
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event as xevent

TEXT = "Geç gelen metin".encode()


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode not in ("never", "late", "dies"):
        sys.exit(__doc__)
    delay = float(sys.argv[2]) if mode == "late" else 0.0

    d = display.Display()
    atom = d.intern_atom
    window = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    # A timestamp of the server's for the ownership, from a property change.
    window.change_property(atom("WM_NAME"), Xatom.STRING, 8, b"selection-owner")
    while True:
        e = d.next_event()
        if e.type == X.PropertyNotify:
            stamp = e.time
            break
    selections = [atom("CLIPBOARD"), atom("PRIMARY")]
    for selection in selections:
        window.set_selection_owner(selection, stamp)
    d.sync()
    if any(d.get_selection_owner(s) != window for s in selections):
        sys.exit("the selections did not come to this program")
    print("owning", flush=True)

    targets, utf8, incr = atom("TARGETS"), atom("UTF8_STRING"), atom("INCR")
    late = []  # (when, request) answered later
    owned = set(selections)

    def answer(request):
        prop = request.property or request.target
        if request.target == targets:
            request.requestor.change_property(prop, Xatom.ATOM, 32, [targets, utf8])
        elif request.target == utf8:
            request.requestor.change_property(prop, utf8, 8, TEXT)
        else:
            prop = X.NONE
        notify(request, prop)

    def notify(request, prop):
        request.requestor.send_event(xevent.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=prop))
        d.flush()

    while owned:
        now = time.monotonic()
        for when, request in [entry for entry in late if entry[0] <= now]:
            late.remove((when, request))
            answer(request)
        timeout = min((when for when, _ in late), default=now + 1.0) - now
        if not d.pending_events():
            select.select([d], [], [], max(timeout, 0))
        while d.pending_events():
            e = d.next_event()
            if e.type == X.SelectionClear:
                owned.discard(e.atom)
            elif e.type == X.SelectionRequest:
                if mode == "late":
                    late.append((time.monotonic() + delay, e))
                elif mode == "dies":
                    if e.target != utf8:
                        answer(e)
                        continue
                    # Announces the text in pieces, hands over the first one
                    # once the reader has taken the announcement, and ends.
                    prop = e.property or e.target
                    e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
                    e.requestor.change_property(prop, incr, 32, [len(TEXT)])
                    notify(e, prop)
                    while True:
                        taken = d.next_event()
                        if (taken.type == X.PropertyNotify and taken.window == e.requestor
                                and taken.atom == prop and taken.state == X.PropertyDelete):
                            break
                    e.requestor.change_property(prop, utf8, 8, TEXT[:4])
                    d.flush()
                    return


if __name__ == "__main__":
    main()
