#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the accessibility tree of the named application as a screen reader
# sees it, one object a line: "role|name|focused".
import sys
import time

import pyatspi


def application(name):
    for _ in range(50):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node):
    focused = node.getState().contains(pyatspi.STATE_FOCUSED)
    print(f"{node.getRoleName()}|{node.name}|{'focused' if focused else ''}")
    for child in node:
        if child is not None:
            walk(child)


app = application(sys.argv[1])
if app is None:
    sys.exit(f"no application {sys.argv[1]} on the accessibility bus")
walk(app)
