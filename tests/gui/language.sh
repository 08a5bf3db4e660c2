#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Select language: Slovak, Czech, back to English, each switch reaching the
# menus (their access keys open the translated Help menu) and keeping the
# text; the choice survives a restart through quilmo.ini.
. "$(dirname "$0")/lib.sh"
shots_to="${SHOTS_TO:-}"
# Keeps a picture of the window's area of the screen (a menu open over it
# included) when SHOTS_TO names a folder.
keep_shot() { # window id, file
    [ -n "$shots_to" ] || return 0
    # Nothing outside the program tells when a window that has just shown
    # is painted: the picture gets a moment.
    sleep 0.3
    import -window root -crop "$(xdotool getwindowgeometry --shell "$1" |
        awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}/^X/{x=$2}/^Y/{y=$2}END{print w"x"h"+"x"+"y}')" +repage "$shots_to/$2"
}

# Opens Select language with Alt+L; the dialog must carry the given title.
open_language_dialog() { # title
    xdotool windowfocus --sync "$main" key alt+l
    if dialog=$(wait_for_window "^$1\$"); then pass; else fail "no dialog titled '$1'"; dialog=""; fi
}
# In the open dialog: clicks the radio item (0 English, 1 Slovak, 2 Czech;
# none when empty), then Return presses OK, the default button.
choose() { # title of the dialog, item
    [ -n "$dialog" ] || return
    [ -n "${2:-}" ] && xdotool mousemove --window "$dialog" 40 $((34 + 23 * $2)) click 1
    xdotool windowfocus --sync "$dialog" key Return
    window_gone "^$1\$" && pass || fail "Return did not close '$1'"
}
# The Help menu's access key, then its item's, open the About dialog.
expect_about_through_menu() { # menu key, item key, About title
    xdotool windowfocus --sync "$main" key "$1" "$2"
    shift 2
    if about=$(wait_for_window "^$1\$"); then
        pass
        xdotool windowfocus --sync "$about" key Escape
        window_gone "^$1\$" || fail "Esc did not close '$1'"
    else
        fail "no '$1' through the menu"
    fi
}
# Opens a menu by its access key for a picture of the window, then closes it.
show_menu() { # access key, file
    xdotool windowfocus --sync "$main" key "$1"
    wait_until 15 menu_shown && pass || fail "$1 opened no menu"
    keep_shot "$main" "$2"
    xdotool key Escape
    wait_until 15 menu_closed || fail "Esc did not close the menu"
}

start_program
set_clipboard 'Žltý kôň úpel'
xdotool key ctrl+v alt+c
open_language_dialog 'Select language'
keep_shot "$dialog" language-dialog-en.png
choose 'Select language' 1
expect_about_through_menu alt+p o 'O programe...'
expect "Slovak keeps the text" "Zlty kon upel" "$(text_of_box)"
show_menu alt+m main-window-sk.png

open_language_dialog 'Výber jazyka'
keep_shot "$dialog" language-dialog-sk.png
choose 'Výber jazyka' 2
expect_about_through_menu alt+n o 'O programu...'
show_menu alt+a main-window-cs.png

open_language_dialog 'Výběr jazyka'
keep_shot "$dialog" language-dialog-cs.png
choose 'Výběr jazyka' 0
expect_about_through_menu alt+h a 'About...'
open_language_dialog 'Select language'
choose 'Select language' 1
exit_program
expect "quilmo.ini stores the choice" "Language=SLOVAK.DLL" "$(grep -a '^Language=' "$work/quilmo.ini" | tr -d '\r')"

start_program
open_language_dialog 'Výber jazyka'
choose 'Výber jazyka'
exit_program
finish
