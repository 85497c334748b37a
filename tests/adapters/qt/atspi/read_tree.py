#!/usr/bin/python3
# Prints what a screen reader finds of one process through at-spi: a line per accessible
# object, "depth<TAB>role<TAB>name<TAB>text" (text only where the object offers text to read).
# Exits 3 while the process is not yet among the desktop's applications.
import sys

import pyatspi


def one_line(value):
    return value.replace("\t", " ").replace("\n", " ")


def walk(node, depth):
    text = ""
    try:
        reader = node.queryText()
        text = reader.getText(0, reader.characterCount)
    except NotImplementedError:
        pass
    print("%d\t%s\t%s\t%s" % (depth, node.getRoleName(), one_line(node.name or ""), one_line(text)))
    for child in node:
        if child is not None:
            walk(child, depth + 1)


def main():
    pid = int(sys.argv[1])
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            walk(application, 0)
            return 0
    return 3


sys.exit(main())
