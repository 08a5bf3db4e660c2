#!/usr/bin/env bash
# Drives the real program in a real X server as a user would: paste, convert,
# copy all, undo, the empty-text error, exit. Ends with "N passed, N failed".
set -u
quilmo="$1"
if [ -z "${QUILMO_IN_XVFB:-}" ]; then
    QUILMO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
passed=0
failed=0
expect() { # name, expected, actual
    if [ "$2" = "$3" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1: got '$3', expected '$2'"; fi
}
wait_for_window() { # name pattern; prints the window id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

cd "$work" || exit 1
"$quilmo" &
pid=$!
main=$(wait_for_window Tamborel) || { echo "FAIL: no main window"; echo "0 passed, 1 failed"; exit 1; }
xdotool windowfocus --sync "$main"
sleep 0.5

printf 'Šťastný nový rok, Žluťoučký kůň' | xclip -selection clipboard
xdotool key ctrl+v alt+c ctrl+d
sleep 0.5
expect "converted text on the clipboard" "Stastny novy rok, Zlutoucky kun" "$(clipboard)"

xdotool key ctrl+z ctrl+d
sleep 0.5
expect "undo brings the original back" "Šťastný nový rok, Žluťoučký kůň" "$(clipboard)"

xdotool key ctrl+Delete alt+c
if box=$(wait_for_window '^Error$'); then
    passed=$((passed + 1))
    xdotool windowfocus --sync "$box" key Return
else
    failed=$((failed + 1)); echo "FAIL: no Error box for an empty text"
fi
sleep 0.5

# The characters editor: add the pair a -> b through the masked field.
xdotool windowfocus --sync "$main" key alt+e
if editor=$(wait_for_window '^Characters editor$'); then
    xdotool windowfocus --sync "$editor" key Tab Tab Tab a b alt+a Return
    passed=$((passed + 1))
else
    failed=$((failed + 1)); echo "FAIL: Alt+E did not open the characters editor"
fi
sleep 0.5
printf 'abc' | xclip -selection clipboard
xdotool windowfocus --sync "$main" key ctrl+Delete ctrl+v alt+c ctrl+d
sleep 0.5
expect "the new pair converts" "bbc" "$(clipboard)"

end_program() {
    xdotool windowfocus --sync "$main" key alt+x
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then failed=$((failed + 1)); echo "FAIL: Alt+X did not end the program"; else passed=$((passed + 1)); fi
}
end_program
expect "settings hold 47 pairs" "Count=47" "$(grep -a '^Count=' quilmo.ini | tr -d '\r')"
expect "settings hold the new pair" "46=a 46=b" "$(grep -a '^46=' quilmo.ini | tr -d '\r' | paste -sd' ')"

# A second start keeps the pair.
"$quilmo" &
pid=$!
main=$(wait_for_window Tamborel) || { echo "FAIL: no main window at the second start"; echo "$passed passed, $((failed + 1)) failed"; exit 1; }
xdotool windowfocus --sync "$main"
sleep 0.5
printf 'abc' | xclip -selection clipboard
xdotool key ctrl+v alt+c ctrl+d
sleep 0.5
expect "the pair survives a restart" "bbc" "$(clipboard)"
end_program

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
