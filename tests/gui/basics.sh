#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Paste, Convert (decomposed letters too), Copy all, Undo, Clear all, the empty-text error, Exit.
. "$(dirname "$0")/lib.sh"
start_program
set_clipboard 'Šťastný nový rok, Žluťoučký kůň'
xdotool key ctrl+v alt+c
expect "Convert, then Copy all" "Stastny novy rok, Zlutoucky kun" "$(text_of_box)"
xdotool key ctrl+z
expect "Undo brings the original back" "Šťastný nový rok, Žluťoučký kůň" "$(text_of_box)"
xdotool key ctrl+Delete
expect_empty_box "Clear all empties the box"
xdotool windowfocus --sync "$main" key ctrl+z
expect "Undo after Clear all" "Šťastný nový rok, Žluťoučký kůň" "$(text_of_box)"
# Decomposed letters, as text copied from macOS file names or PDFs has them.
xdotool key ctrl+Delete
set_clipboard "$(printf 'c\xcc\x8cesky Z\xcc\x8clut\xcc\x8couc\xcc\x8cky\xcc\x81')"
xdotool key ctrl+v alt+c
expect "Convert takes decomposed letters" "cesky Zlutoucky" "$(text_of_box)"
# A key pressed while Convert works is typed after it, not into the text
# being converted (where the converted text would overwrite it).
xdotool key ctrl+Delete
set_clipboard 'ľ'
xdotool key --delay 0 ctrl+v ctrl+End alt+c x
expect "a key pressed during Convert waits for it" "lx" "$(text_of_box)"
xdotool key ctrl+Delete alt+c
answer_box Error Return
exit_program
[ -f "$work/quilmo.ini" ] && pass || fail "Exit did not write quilmo.ini"
finish
