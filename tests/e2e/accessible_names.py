#!/usr/bin/env python3
"""Checks, through the accessibility bus, what a running program shows to assistive tools.

Usage: accessible_names.py PID SECONDS NAME=DESCRIPTION...

Waits up to SECONDS for the application of process PID on the bus and for objects below it with
each NAME and, on the same object, DESCRIPTION. Ends with 0 when all are there; otherwise prints
what is missing and the application's tree (or the applications on the bus) and ends with 1.
"""

import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Deep enough for window, pages, scroll area and board; a bound keeps a broken tree from looping.
MAX_DEPTH = 25


def applications():
    desktop = Atspi.get_desktop(0)
    # Applications that registered since the last look are only seen after the cache is dropped.
    desktop.clear_cache()
    found = []
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None:
            found.append(app)
    return found


def application_of(pid):
    for app in applications():
        try:
            if app.get_process_id() == pid:
                return app
        except GLib.Error:
            pass  # an application that left the bus meanwhile
    return None


def walk(node, depth=0):
    """Yields (depth, name, role, description) of the node and everything below it."""
    try:
        yield depth, node.get_name(), node.get_role_name(), node.get_description()
        if depth >= MAX_DEPTH:
            return
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error as error:
        yield depth, f"<unreadable: {error.message}>", "", ""
        return
    for child in children:
        if child is not None:
            yield from walk(child, depth + 1)


def missing_in(app, expected):
    seen = {(name, description) for _, name, _, description in walk(app)}
    return [pair for pair in expected if pair not in seen]


def print_tree(app):
    for depth, name, role, description in walk(app):
        print(f"{'  ' * depth}{role} {name!r} {description!r}", file=sys.stderr)


def main():
    pid, seconds = int(sys.argv[1]), float(sys.argv[2])
    expected = [tuple(arg.split("=", 1)) for arg in sys.argv[3:]]
    deadline = time.monotonic() + seconds
    app, missing = None, expected
    while time.monotonic() < deadline:
        app = application_of(pid)
        if app is not None:
            app.clear_cache()
            missing = missing_in(app, expected)
            if not missing:
                return 0
        time.sleep(0.5)
    if app is None:
        print(f"no application of process {pid} on the accessibility bus; there are:", file=sys.stderr)
        for other in applications():
            print(f"  {other.get_name()!r}", file=sys.stderr)
        return 1
    print(f"not found (name, description): {missing}; the tree:", file=sys.stderr)
    print_tree(app)
    return 1


if __name__ == "__main__":
    sys.exit(main())
