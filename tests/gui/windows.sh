#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The characters editor under a window manager: it is transient for the main
# window; minimising it minimises the program, and bringing the main window
# back brings the editor back with the keys, so the program never sits
# locked behind a window nobody can reach.
. "$(dirname "$0")/lib.sh"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'stop_program; kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT
wait_until 15 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; } # window id
unmapped() { ! mapped "$1"; }
start_program
xdotool windowfocus --sync "$main" key alt+e
if editor=$(wait_for_window '^Characters editor$'); then
    expect "the editor is transient for the main window" "$(printf '0x%x' "$main")" \
        "$(xprop -id "$editor" WM_TRANSIENT_FOR | sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # //p')"
    xdotool windowminimize "$editor"
    wait_until 15 unmapped "$editor" && pass || fail "the editor did not minimise"
    wait_until 15 unmapped "$main" && pass || fail "minimising the editor left the main window on screen"
    xdotool windowactivate "$main" 2>/dev/null
    wait_until 15 mapped "$main" && pass || fail "the main window did not come back"
    wait_until 15 mapped "$editor" && pass || fail "the editor did not come back with the main window"
    # The keys reach the editor: Tab to OK and Enter close it, then the
    # main window takes Alt+X.
    sleep 0.5
    xdotool key Tab Tab Return
    window_gone '^Characters editor$' && pass || fail "the editor that came back did not take the keys"
else
    fail "Alt+E showed no characters editor"
fi
# Every box stands over the window it was raised from, centred on it and
# transient for it, whether or not it has an owner of its own (the empty
# text's error has none, Set defaults' question the hidden editor); the
# language dialog and About are dialogs to the desktop.
centre() { # window id: its centre, as "x y"
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print int(x + w / 2), int(y + h / 2)}'
}
near() { # "x y", "x y": within 40 px (the frames differ by a title bar)
    local ax ay bx by
    read -r ax ay <<<"$1"
    read -r bx by <<<"$2"
    [ $(( (ax - bx) * (ax - bx) )) -le 1600 ] && [ $(( (ay - by) * (ay - by) )) -le 1600 ]
}
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # //p'; }
check_box_over_main() { # caption, keys that raise it, keys that close it
    local box
    xdotool windowfocus --sync "$main" key $2
    if box=$(wait_for_window "^$1\$"); then
        expect "the '$1' box is transient for the main window" "$(printf '0x%x' "$main")" "$(transient_for "$box")"
        near "$(centre "$box")" "$(centre "$main")" && pass ||
            fail "the '$1' box at $(centre "$box") is not centred on the main window at $(centre "$main")"
        close_box "$box" $3
    else
        fail "$2 raised no '$1' box"
    fi
}
xdotool windowmove --sync "$main" 40 30
check_box_over_main Error "ctrl+Delete alt+c" Return
check_box_over_main Confirm "alt+o s" Escape
xdotool windowfocus --sync "$main" key alt+l
if language=$(wait_for_window '^Select language$'); then
    expect "the language dialog is a dialog" "_NET_WM_WINDOW_TYPE_DIALOG" \
        "$(xprop -id "$language" _NET_WM_WINDOW_TYPE | sed -n 's/^_NET_WM_WINDOW_TYPE(ATOM) = \([A-Z_]*\).*/\1/p')"
    close_box "$language" Return
else
    fail "Alt+L showed no language dialog"
fi
exit_program
finish
