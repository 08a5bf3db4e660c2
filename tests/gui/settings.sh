#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A corrupt settings file gives the defaults; a folder that cannot be written
# shows the error at exit and keeps the previous file.
. "$(dirname "$0")/lib.sh"
head -c 3000 /dev/urandom >"$work/quilmo.ini"
printf '\n[Main]\nCount=999999999\n' >>"$work/quilmo.ini"
start_program
set_clipboard 'Žluťoučký'
xdotool key ctrl+v alt+c
expect "a corrupt file gives the default pairs" "Zlutoucky" "$(text_of_box)"
exit_program
expect "the exit rewrote the file" "Count=46" "$(grep -a '^Count=' "$work/quilmo.ini" | tr -d '\r')"

cp "$work/quilmo.ini" "$work/before.ini"
if chattr +i "$work" 2>/dev/null; then
    start_program
    xdotool key alt+e
    editor=$(wait_for_window '^Characters editor$') && add_pair_and_close "$editor" x y
    xdotool windowfocus --sync "$main" key alt+x
    answer_box Quilmo Return
    wait_until 15 program_ended && pass || fail "the program did not end after the error"
    pid=""
    chattr -i "$work"
    cmp -s "$work/quilmo.ini" "$work/before.ini" && pass || fail "the previous settings file changed"
else
    echo "SKIP: this file system cannot make a folder read-only for root"
fi
finish
