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
wait_for_window() { # name pattern; prints the window id
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
window_gone() { # name pattern
    for _ in $(seq 25); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    return 1
}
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
    sleep 0.4
}
stop_program() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    pid=""
}
# Alt+X, then the program must end.
exit_program() {
    xdotool windowfocus --sync "$main" key alt+x
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then fail "Alt+X did not end the program"; stop_program; return; fi
    # A crash or a sanitizer report at shut-down shows only in the exit status.
    local status=0
    wait "$pid" || status=$?
    expect "Alt+X ends the program with status 0" 0 "$status"
    pid=""
}
# In the open characters editor, adds a pair and presses OK, which must
# close the editor. Focus order: list, Delete, OK, the masked field, Add new.
# Add new is pressed with Space: its access key clicks it only 100 ms later
# (the button shows pressed meanwhile), nothing outside the program tells
# when, and an Enter handled before that closes the editor without the pair.
# From Add new, Tab wraps to the list, where Enter presses OK.
add_pair_and_close() { # editor window id, find letter, replacement letter
    xdotool windowfocus --sync "$1" key Tab Tab Tab "$2" "$3" Tab space Tab Return
    window_gone '^Characters editor$' && pass || fail "OK did not close the editor"
}
# Answers the box of the given caption with keys; fails when none shows.
answer_box() { # caption, key...
    local box caption="$1"
    shift
    if box=$(wait_for_window "^$caption\$"); then
        pass
        xdotool windowfocus --sync "$box" key "$@"
        sleep 0.3
    else
        fail "no box titled '$caption'"
    fi
}
# The text box's whole text, through Copy all. Waits for the copy to reach
# the clipboard rather than a fixed time, which a loaded machine outlasts.
text_of_box() {
    local text=""
    set_clipboard ""
    xdotool windowfocus --sync "$main" key ctrl+d
    for _ in $(seq 25); do
        text=$(clipboard)
        [ -n "$text" ] && break
        sleep 0.2
    done
    printf '%s' "$text"
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}
