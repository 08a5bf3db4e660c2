#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The keyboard alone, as a user without a mouse works: captions exactly as
# designed, Alt with a letter that is no command and Tab type nothing, Undo
# toggles, the About dialog is a utility window of the main window, the
# characters editor's buttons answer to their access keys, and the language
# dialog is driven by the arrow keys after a switch. F10 reaches the menu
# bar.
. "$(dirname "$0")/lib.sh"
start_program
expect "the main window's caption" "Tamborel" "$(xdotool getwindowname "$main")"

# Alt+C on an empty box: the error box carries its caption alone.
xdotool windowfocus --sync "$main" key alt+c
answer_box "Error" Return

xdotool windowfocus --sync "$main" type --delay 20 "ab"
xdotool key alt+q alt+k alt+1 Tab ctrl+Tab
xdotool type --delay 20 "c"
expect "Alt+letters and Tab type nothing" "abc" "$(text_of_box)"

# Paste, Convert, then Undo toggles between the two texts.
original='Žltý kôň'
set_clipboard "$original"
xdotool windowfocus --sync "$main" key ctrl+Delete ctrl+v alt+c
expect "Convert" "Zlty kon" "$(text_of_box)"
xdotool windowfocus --sync "$main" key ctrl+z
expect "the first Undo brings the original" "$original" "$(text_of_box)"
xdotool windowfocus --sync "$main" key ctrl+z
expect "the second Undo brings the converted text" "Zlty kon" "$(text_of_box)"
xdotool windowfocus --sync "$main" key ctrl+z
expect "the third Undo the original again" "$original" "$(text_of_box)"

xdotool windowfocus --sync "$main" key alt+h a
if about=$(wait_for_window '^About\.\.\.$'); then
    expect "the About caption" "About..." "$(xdotool getwindowname "$about")"
    props=$(xprop -id "$about" WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE _MOTIF_WM_HINTS WM_NORMAL_HINTS)
    expect "About is transient for the main window" "$(printf '0x%x' "$main")" \
        "$(echo "$props" | sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # //p')"
    expect "About is a dialog" "_NET_WM_WINDOW_TYPE_DIALOG" \
        "$(echo "$props" | sed -n 's/^_NET_WM_WINDOW_TYPE(ATOM) = \([A-Z_]*\).*/\1/p')"
    # Motif functions: move, resize (held fixed by the size hints) and close;
    # no minimise (0x8), no maximise (0x10).
    functions=$(echo "$props" | sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = [^,]*, \([^,]*\),.*/\1/p')
    expect "About can't be minimised or maximised" 0 $(( ${functions:-0x18} & 0x18 ))
    expect "About has a fixed size" "184 by 160" \
        "$(echo "$props" | sed -n 's/.*maximum size: //p')"
    xdotool windowfocus --sync "$about" key Escape
    window_gone '^About\.\.\.$' && pass || fail "Esc did not close the About dialog"
else
    fail "Alt+H, A showed no About dialog"
fi

xdotool windowfocus --sync "$main" key alt+e
if editor=$(wait_for_window '^Characters editor$'); then
    pass
    # Alt+A with nothing typed: Add new says there is nothing to add.
    xdotool windowfocus --sync "$editor" key alt+a
    answer_box Error Return
    xdotool windowfocus --sync "$editor" key Return
    window_gone '^Characters editor$' && pass || fail "Return did not close the characters editor"
else
    fail "Alt+E showed no characters editor"
fi

# The language dialog by arrows alone, twice: the focus is on the chosen
# item each time, so Down moves the choice.
for title in "Select language" "Výber jazyka"; do
    xdotool windowfocus --sync "$main" key alt+l
    if dialog=$(wait_for_window "^$title\$"); then
        pass
        xdotool windowfocus --sync "$dialog" key Down Return
        window_gone "^$title\$" && pass || fail "Return did not close '$title'"
    else
        fail "no dialog titled '$title'"
    fi
done
# Czech now: Options is Možnosti (M), so Alt+O is no command.
xdotool windowfocus --sync "$main" key ctrl+Delete
xdotool type --delay 20 "x"
xdotool key alt+o
expect "in Czech, Alt+O types nothing" "x" "$(text_of_box)"

# F10 opens the File menu; Down, Return runs its one item, Exit.
xdotool windowfocus --sync "$main" key F10 Down Return
if ! wait_until 15 program_ended; then fail "F10, Down, Return did not exit"; stop_program; else pass; pid=""; fi
expect "the choice made by arrows is stored" "Language=CZECH.DLL" "$(grep -a '^Language=' "$work/quilmo.ini" | tr -d '\r')"
finish
