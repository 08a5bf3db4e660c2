#!/usr/bin/env bash
# Opens the About dialog of the real program in a real X server: Alt+H, A
# shows it over the main window, Esc closes it. With a second argument, a
# screenshot of the screen with the dialog open goes to that file.
# Ends with "N passed, N failed".
set -u
quilmo="$1"
screenshot="${2:-}"
if [ -z "${QUILMO_IN_XVFB:-}" ]; then
    QUILMO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }
wait_for_window() { # name pattern; prints the window id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
wait_until_hidden() { # window id
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^About\.\.\.$' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.2
    done
    return 1
}

cd "$work" || exit 1
"$quilmo" &
pid=$!
main=$(wait_for_window Tamborel) || { echo "FAIL: no main window"; echo "0 passed, 1 failed"; exit 1; }
xdotool windowfocus --sync "$main"
sleep 0.5

xdotool key alt+h
sleep 0.3
xdotool key a
if about=$(wait_for_window '^About\.\.\.$'); then
    pass
    eval "$(xdotool getwindowgeometry --shell "$about")"
    [ "$WIDTH" = 184 ] && [ "$HEIGHT" = 160 ] && pass || fail "the dialog is ${WIDTH}x${HEIGHT}, not 184x160"
    about_x=$((X + WIDTH / 2))
    about_y=$((Y + HEIGHT / 2))
    eval "$(xdotool getwindowgeometry --shell "$main")"
    main_x=$((X + WIDTH / 2))
    main_y=$((Y + HEIGHT / 2))
    dx=$((about_x - main_x)); dy=$((about_y - main_y))
    [ "${dx#-}" -le 20 ] && [ "${dy#-}" -le 20 ] && pass || fail "the dialog is not centred over the main window"
    if [ -n "$screenshot" ]; then
        sleep 0.5
        import -window root "$screenshot"
    fi
    xdotool windowfocus --sync "$about" key Escape
    wait_until_hidden "$about" && pass || fail "Esc did not close the dialog"
else
    fail "Alt+H, A showed no About dialog"
fi

xdotool windowfocus --sync "$main" key alt+x
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then fail "Alt+X did not end the program"; else pass; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
