#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader reads, through the accessibility bus (AT-SPI): the
# text box, the tool buttons and the menu commands have names (a command's
# without its shortcut); in the About dialog the pictures have names and the
# two links are links that Tab reaches and Enter opens.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/lib.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The desktop's opener, replaced: it notes what it was asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
tree() { /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" quilmo 2>&1; }
has() { # name, line pattern
    if grep -qx -- "$2" <<<"$objects"; then pass; else fail "$1: no '$2' in the tree"; fi
}
# Reads the tree into $objects; true once it holds a line like the pattern.
tree_has() { # line pattern
    objects=$(tree)
    grep -q -- "$1" <<<"$objects"
}
# True once the focus is on a link other than the given one; keeps its name.
link_focused() { # name of the link focused before
    focused=$(tree | grep '|focused$' | grep '^link|' | cut -d'|' -f2)
    [ -n "$focused" ] && [ "$focused" != "$1" ]
}
opened_both() { [ "$(cat "$work/opened" 2>/dev/null | wc -l)" -ge 2 ]; }

start_program
# The bridge lists the window's objects a little after the window shows.
wait_until 15 tree_has '^push button|'
has "the text box" 'text|Text to convert|.*'
for button in Convert 'Copy all' Paste 'Clear all' Undo About Exit; do
    has "tool button $button" "push button|$button|"
done
has "a menu command, without its shortcut" 'menu item|Characters editor|'
grep -q $'\t' <<<"$objects" && fail "a name holds a tab (the shortcut)" || pass

xdotool key alt+h a
if about=$(wait_for_window '^About\.\.\.$'); then
    wait_until 15 tree_has '^link|'
    has "the icon" 'image|Quilmo icon|'
    has "the logo" 'image|Quilmo|'
    has "the mail link" 'link|Created by Ostran|'
    has "the web link" 'link|http://example.org/software|'
    # From the OK button, Tab reaches each link; Enter opens it.
    focused=""
    for _ in 1 2; do
        xdotool windowfocus --sync "$about" key Tab
        wait_until 15 link_focused "$focused" && pass || fail "Tab reached no link"
        xdotool key Return
    done
    wait_until 15 opened_both
    expect "Enter opened both links" "http://example.org/software
mailto:ostran@example.org" "$(sort "$work/opened" 2>/dev/null)"
    # Tab comes back to OK, where Esc closes the dialog.
    xdotool windowfocus --sync "$about" key Tab Escape
    window_gone '^About\.\.\.$' && pass || fail "Esc did not close the dialog"
else
    fail "Alt+H, A showed no About dialog"
fi
exit_program
finish
