#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's window under wine on Xvfb, as a user drives it with
# the keyboard: Slovak typed (with a Slovak keyboard layout: xdotool types a
# letter outside the layout as another one there), Convert, the switch to
# Slovak, the characters editor closed with Enter, About closed with Esc,
# Alt+X; then the quilmo.ini it wrote, byte for byte. With SHOTS_TO a folder,
# a picture of each window is kept there.
#   window.sh FOLDER_OF_quilmo.exe OUTPUT_FOLDER EXPECTED_INI
if [ -z "${QUILMO_IN_XVFB:-}" ]; then
    # lib.sh starts this script again under Xvfb with the arguments it takes.
    export QUILMO_WINDOWS_PROGRAM="$1/quilmo.exe" QUILMO_EXPECTED_INI="$3"
    set -- "$(dirname "$0")/wine_program.sh" "$2"
fi
expected_ini="$QUILMO_EXPECTED_INI"
. "$(dirname "$0")/lib.sh"
shots_to="${SHOTS_TO:-}"
keep_shot() { # window id, file
    [ -n "$shots_to" ] || return 0
    sleep 0.5
    import -window root -crop "$(xdotool getwindowgeometry --shell "$1" |
        awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}/^X/{x=$2}/^Y/{y=$2}END{print w"x"h"+"x"+"y}')" +repage "$shots_to/$2"
}
# Opens a window with keys on the main window; prints its id.
open_window() { # title pattern, key...
    local title="$1"
    shift
    xdotool windowfocus --sync "$main" key "$@"
    wait_for_window "$title" || fail "$* opened no '$title'"
}

setxkbmap -layout sk -variant qwerty
start_program
# Wine takes the keyboard a moment after its window has the focus.
sleep 1
xdotool windowfocus --sync "$main" type --delay 40 'žltý kôň úpel'
keep_shot "$main" main-window-typed-en.png
xdotool windowfocus --sync "$main" key alt+c ctrl+d
converted() { [ "$(clipboard)" = 'zlty kon upel' ]; }
wait_until 15 converted && pass || fail "Convert and Copy all gave '$(clipboard)'"
keep_shot "$main" main-window-en.png
if dialog=$(open_window '^Select language$' alt+l); then
    keep_shot "$dialog" language-dialog-en.png
    # Down from English to Slovak; Enter presses OK.
    xdotool windowfocus --sync "$dialog" key Down Return
    window_gone '^Select language$' && pass || fail "Enter did not close the language dialog"
fi
keep_shot "$main" main-window-sk.png
if editor=$(open_window '^Editor znakov$' alt+e); then
    keep_shot "$editor" characters-editor-sk.png
    xdotool windowfocus --sync "$editor" key Return
    window_gone '^Editor znakov$' && pass || fail "Enter did not close the characters editor"
fi
if about=$(open_window '^O programe...$' alt+p o); then
    keep_shot "$about" about-sk.png
    xdotool windowfocus --sync "$about" key Escape
    window_gone '^O programe...$' && pass || fail "Esc did not close About"
fi
exit_program
cp "$work/quilmo.ini" "$output/quilmo.ini"
if cmp "$expected_ini" "$work/quilmo.ini"; then pass; else
    fail "quilmo.ini differs from $expected_ini"
    od -c "$work/quilmo.ini" | head -20
fi
finish
