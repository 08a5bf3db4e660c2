#!/usr/bin/env bash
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
exit_program
finish
