#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The About dialog: Alt+H, A shows it, 184 x 160, centred over the main
# window; Esc closes it.
. "$(dirname "$0")/lib.sh"
start_program
xdotool key alt+h a
if about=$(wait_for_window '^About\.\.\.$'); then
    pass
    eval "$(xdotool getwindowgeometry --shell "$about")"
    expect "the dialog's size" "184x160" "${WIDTH}x${HEIGHT}"
    about_x=$((X + WIDTH / 2))
    about_y=$((Y + HEIGHT / 2))
    eval "$(xdotool getwindowgeometry --shell "$main")"
    dx=$((about_x - X - WIDTH / 2))
    dy=$((about_y - Y - HEIGHT / 2))
    [ "${dx#-}" -le 20 ] && [ "${dy#-}" -le 20 ] && pass || fail "the dialog is not centred over the main window"
    xdotool windowfocus --sync "$about" key Escape
    window_gone '^About\.\.\.$' && pass || fail "Esc did not close the dialog"
else
    fail "Alt+H, A showed no About dialog"
fi
exit_program
finish
