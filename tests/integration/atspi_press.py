#!/usr/bin/python3
# Does what a screen reader's user does to press a control: finds, in one process's windows
# as at-spi shows them, the object of a role and name, and performs its first action ("Press"
# for a button or a menu item). Exits 0 once done, 3 while no such object is there. Needs no
# mouse or keyboard: a compositor without a screen has neither.
import sys

import pyatspi
from gi.repository import GLib


def find(node, role, name):
    if node.getRoleName() == role and (node.name or "") == name:
        return node
    for child in node:
        if child is not None:
            found = find(child, role, name)
            if found is not None:
                return found
    return None


def main():
    pid, role, name = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    # An action that opens a modal dialog answers only once the dialog closes: the press is
    # made by then, so a late answer is not waited for.
    pyatspi.setTimeout(2000, 2000)
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            target = find(application, role, name)
            if target is None:
                return 3
            try:
                target.queryAction().doAction(0)
            except GLib.GError:
                pass
            return 0
    return 3


sys.exit(main())
