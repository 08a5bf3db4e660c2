#!/usr/bin/env bash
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

start_program
objects=$(tree)
has "the text box" 'text|Text to convert|.*'
for button in Convert 'Copy all' Paste 'Clear all' Undo About Exit; do
    has "tool button $button" "push button|$button|"
done
has "a menu command, without its shortcut" 'menu item|Characters editor|'
grep -q $'\t' <<<"$objects" && fail "a name holds a tab (the shortcut)" || pass

xdotool key alt+h
sleep 0.3
xdotool key a
if about=$(wait_for_window '^About\.\.\.$'); then
    sleep 0.3
    objects=$(tree)
    has "the icon" 'image|Quilmo icon|'
    has "the logo" 'image|Quilmo|'
    has "the mail link" 'link|Created by Ostran|'
    has "the web link" 'link|http://example.org/software|'
    # From the OK button, Tab reaches each link; Enter opens it.
    for _ in 1 2; do
        xdotool windowfocus --sync "$about" key Tab
        sleep 0.3
        focused=$(tree | grep '|focused$' | grep '^link|' | cut -d'|' -f2)
        [ -n "$focused" ] && pass || fail "Tab reached no link"
        xdotool key Return
    done
    sleep 1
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
