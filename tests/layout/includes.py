#!/usr/bin/env python3
"""Checks the layering of the program's folders by their includes: each
folder includes only itself and the folders below it, and xcb stays inside
the desktop layer, behind its private header, and is linked by it alone."""

import pathlib
import re
import sys

# What each folder may include besides itself, from the top down.
BELOW = {
    "app": {"mainwindow", "dialogs", "passwordstore", "ui", "desktop"},
    "mainwindow": {"dialogs", "passwordstore", "ui", "desktop"},
    "dialogs": {"passwordstore", "ui", "desktop"},
    "passwordstore": set(),
    "ui": {"desktop"},
    "desktop": set(),
}
# The one header that includes xcb; only the desktop layer's own sources
# include it.
XCB_HEADER = "desktop/Xcb.h"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def faults(root):
    found = []
    for folder, allowed in BELOW.items():
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            name = f"{folder}/{path.name}"
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, header = match.group(1) == '"', match.group(2)
                where = f"{name}:{number}: {header}"
                if header.startswith("xcb/") and name != XCB_HEADER:
                    found.append(f"{where}: xcb only through {XCB_HEADER}")
                if not quoted or "/" not in header:
                    continue
                top = header.split("/", 1)[0]
                if top in BELOW and top != folder and top not in allowed:
                    found.append(f"{where}: {folder}/ may include only "
                                 f"{', '.join(sorted(allowed | {folder}))}")
                if header == XCB_HEADER and (folder != "desktop" or path.suffix != ".cpp"):
                    found.append(f"{where}: {XCB_HEADER} is the desktop layer's own")
        # A folder above the desktop layer links no xcb of its own.
        build = root / folder / "CMakeLists.txt"
        if folder != "desktop" and build.exists():
            for number, line in enumerate(build.read_text(encoding="utf-8").splitlines(), 1):
                if re.search(r"\bxcb\b", line.split("#", 1)[0]):
                    found.append(f"{folder}/CMakeLists.txt:{number}: xcb is linked by the desktop layer alone")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    found = faults(root)
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
