#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The characters editor: add a pair, delete a pair, Set defaults; the table
# survives a restart. (The refused half-filled field is tested offscreen.)
. "$(dirname "$0")/lib.sh"
start_program
open_editor() {
    xdotool windowfocus --sync "$main" key alt+e
    editor=$(wait_for_window '^Characters editor$') || { fail "Alt+E did not open the characters editor"; finish; }
    xdotool windowfocus --sync "$editor"
}
convert_text() { # text; prints the converted text
    set_clipboard "$1"
    xdotool windowfocus --sync "$main" key ctrl+Delete ctrl+v alt+c
    text_of_box
}

open_editor
add_pair_and_close "$editor" a b
expect "the added pair converts" "bbc" "$(convert_text abc)"
exit_program
expect "settings hold 47 pairs" "Count=47" "$(grep -a '^Count=' "$work/quilmo.ini" | tr -d '\r')"
expect "settings hold the new pair" "46=a 46=b" "$(grep -a '^46=' "$work/quilmo.ini" | tr -d '\r' | paste -sd' ')"

start_program
expect "the pair survives a restart" "bbc" "$(convert_text abc)"
# Delete the first pair (ľ - l), answering Yes.
open_editor
xdotool key alt+d
# No is the default: move to Yes first.
answer_box Confirm shift+Tab space
xdotool windowfocus --sync "$editor" key Return
window_gone '^Characters editor$' && pass || fail "OK did not close the editor"
expect "the deleted pair no longer converts" "ľx" "$(convert_text 'ľx')"
# Set defaults from the Options menu, answered OK: ľ converts again.
xdotool windowfocus --sync "$main" key alt+o s
answer_box Confirm Return
answer_box Information Return
expect "Set defaults restores the pairs" "lx" "$(convert_text 'ľx')"
exit_program
expect "settings hold the defaults" "Count=46" "$(grep -a '^Count=' "$work/quilmo.ini" | tr -d '\r')"
finish
