# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the real-window scenarios: each runs the installed program in a
# fresh folder of its own under Xvfb, drives it with xdotool and xclip, and
# ends with "N passed, N failed". A failed check leaves a screenshot in the
# scenario's output folder.
set -u
quilmo="$1"
output="$2"
scenario="$(basename "$0" .sh)"
if [ -z "${QUILMO_IN_XVFB:-}" ]; then
    # -noreset: the server must outlive the program between two starts.
    QUILMO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi
mkdir -p "$output"
work="$(mktemp -d)"
pid=""
trap 'stop_program; chattr -i "$work" 2>/dev/null; rm -rf "$work"' EXIT
passed=0
failed=0
shots=0

screenshot() {
    shots=$((shots + 1))
    import -window root "$output/$scenario-$shots.png" 2>/dev/null
}
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; screenshot; }
expect() { # name, expected, actual
    if [ "$2" = "$3" ]; then pass; else fail "$1: got '$3', expected '$2'"; fi
}
# Polls until the command succeeds; false once the seconds have passed.
# The scenarios wait this way for what the next step needs, never for a
# fixed time: a loaded machine may take long, an idle one goes on at once.
wait_until() { # seconds, command...
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
window_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; } # name pattern
window_hidden() { ! window_shown "$1"; }
window_closed() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; } # window id
wait_for_window() { # name pattern; prints the window id
    wait_until 15 window_shown "$1" && xdotool search --onlyvisible --name "$1" | head -1
}
window_gone() { wait_until 15 window_hidden "$1"; } # name pattern
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
# True while one of the program's menus is open.
menu_shown() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU && return 0
    done
    return 1
}
menu_closed() { ! menu_shown; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
set_clipboard() { printf '%s' "$1" | xclip -selection clipboard >/dev/null 2>&1; }

# Starts the program in the scenario's folder (or in $start_dir), with the
# arguments in $program_args, and focuses its main window.
program_args=()
start_program() {
    (cd "${start_dir:-$work}" && exec "$quilmo" "${program_args[@]}") &
    pid=$!
    main=$(wait_for_window "${1:-Tamborel}") || { fail "no main window"; finish; }
    xdotool windowfocus --sync "$main"
}
stop_program() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    pid=""
}
# Alt+X, then the program must end.
exit_program() {
    xdotool windowfocus --sync "$main" key alt+x
    if ! wait_until 15 program_ended; then fail "Alt+X did not end the program"; stop_program; return; fi
    # A crash or a sanitizer report at shut-down shows only in the exit status.
    local status=0
    wait "$pid" || status=$?
    expect "Alt+X ends the program with status 0" 0 "$status"
    pid=""
}
# In the open characters editor, adds a pair and presses OK, which must
# close the editor. Focus order: list, Delete, OK, the masked field, Add new.
# Alt+A and Enter go as a user types them, 12 ms apart: the access key must
# have added the pair before Enter closes the editor.
add_pair_and_close() { # editor window id, find letter, replacement letter
    xdotool windowfocus --sync "$1" key Tab Tab Tab "$2" "$3" alt+a Return
    window_gone '^Characters editor$' && pass || fail "OK did not close the editor"
}
# Presses the keys in the box, which must close then: whatever comes next
# is meant for another window.
close_box() { # window id, key...
    local box="$1"
    shift
    xdotool windowfocus --sync "$box" key "$@"
    wait_until 15 window_closed "$box" || fail "$* did not close the box"
}
# Answers the box of the given caption with keys; fails when none shows.
answer_box() { # caption, key...
    local box caption="$1"
    shift
    if box=$(wait_for_window "^$caption\$"); then
        pass
        close_box "$box" "$@"
    else
        fail "no box titled '$caption'"
    fi
}
# When the program put its text on the clipboard: the program's copies
# answer the TIMESTAMP target, xclip's do not. Fails while xclip holds it.
copy_time() {
    xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx TIMESTAMP &&
        xclip -o -selection clipboard -t TIMESTAMP 2>/dev/null
}
copied_after() { local now; now=$(copy_time) && [ "$now" != "$1" ]; } # copy time
# The text box's whole text, through Copy all, once that copy has reached
# the clipboard. The clipboard is left as it is until then: a paste the
# program has still to handle takes what the scenario put there. Copy all
# of an empty box copies nothing; expect_empty_box checks for that.
text_of_box() {
    local before
    before=$(copy_time)
    xdotool windowfocus --sync "$main" key ctrl+d
    if wait_until 15 copied_after "$before"; then clipboard; else echo "Copy all reached no clipboard" >&2; fi
}
# Convert shows its error box exactly when the text box is empty.
expect_empty_box() { # name
    local box
    xdotool windowfocus --sync "$main" key alt+c
    if box=$(wait_for_window '^Error$'); then
        pass
        close_box "$box" Return
    else
        fail "$1: Convert found text in the box"
    fi
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}
