#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Paste (or drop, with "drop") from other programs that answer as broken or
# hostile ones do: the window must go on answering once the reading's
# deadline has passed, its memory must stay under the reading's cap, and no
# text that is not text is pasted. An honest large text and one with a
# leading byte order mark still arrive whole.
#   selection.sh QUILMO OUTPUT HELPERS paste|drop
# With QUILMO=qt the same owners are read by Qt's own reading (a bare Qt
# window, qt_clipboard_reader) and only the figures are printed.
. "$(dirname "$0")/lib.sh"
helpers="$3"
way="$4"

# The reading gives up after 5 s, whatever the owner does; it takes 1 GiB
# at most. The margins are for a loaded machine and a sanitised build.
longest_freeze_ms=7000
largest_growth_mb=$((1024 + 512))

against_qt=""
if [ "$quilmo" = qt ]; then
    against_qt=1
    quilmo="$helpers/qt_clipboard_reader"
fi

# A fresh program for every owner: its peak memory is its own.
restart_program() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        pid=""
    fi
    if [ -n "$against_qt" ]; then
        start_program '^Qt reader$'
    else
        start_program
    fi
}
peak_mb() { awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status" 2>/dev/null; }

owner=""
owner_out="$work/owner.out"
stop_owner() {
    [ -n "$owner" ] && kill "$owner" 2>/dev/null && wait "$owner" 2>/dev/null
    owner=""
}
trap 'stop_owner; stop_program; rm -rf "$work"' EXIT
owner_ready() { grep -qx ready "$owner_out"; }

# Runs the command that has the program paste or drop, and sets $freeze_ms
# (the window's longest wait to answer a ping, until it answers again) and
# $growth_mb (how far its peak memory rose, up to its end if it ends).
measure() { # command...
    local before pinger sampler
    before=$(peak_mb)
    echo "$before" >"$work/peak"
    while peak_mb >"$work/peak.new" && [ -s "$work/peak.new" ]; do
        mv "$work/peak.new" "$work/peak"
        sleep 0.05
    done &
    sampler=$!
    "$helpers/window_pinger" "$main" 20 >"$work/ping.out" &
    pinger=$!
    sleep 0.3
    "$@"
    kill -USR1 "$pinger"
    wait "$pinger"
    kill "$sampler" 2>/dev/null
    wait "$sampler" 2>/dev/null
    freeze_ms=$(cat "$work/ping.out")
    growth_mb=$(($(cat "$work/peak") - before))
}
# Pastes or drops on the box what an owner started with these arguments
# offers.
take_from_owner() { # hostile_owner argument...
    local geometry
    : >"$owner_out"
    if [ "$way" = drop ]; then
        geometry=$(xdotool getwindowgeometry --shell "$main")
        eval "$geometry"
        "$helpers/hostile_owner" "$@" --drop "$main" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) >"$owner_out" &
        owner=$!
        wait_until 15 owner_ready || fail "$1: the drop did not start"
    else
        "$helpers/hostile_owner" "$@" >"$owner_out" &
        owner=$!
        wait_until 15 owner_ready || fail "$1: the owner took no clipboard"
        xdotool key ctrl+v
    fi
}
paste_from_xclip() { # file
    xclip -selection clipboard <"$1" >/dev/null 2>&1
    xdotool key ctrl+v
}

# The box's whole text, into a file, once Copy all has reached the clipboard.
box_text_into() { # file
    local before
    before=$(copy_time)
    xdotool windowfocus --sync "$main" key ctrl+d
    if wait_until 30 copied_after "$before"; then
        xclip -o -selection clipboard >"$1" 2>/dev/null
    else
        : >"$1"
        fail "Copy all reached no clipboard"
    fi
}

hostile_owners=(mute incr-stall trickle flood "flood --claim 1000" integer32 utf8-16 utf8-32)
for arguments in "${hostile_owners[@]}"; do
    restart_program
    # shellcheck disable=SC2086 # an owner's arguments are words
    measure take_from_owner $arguments
    echo "$way from $arguments: longest freeze $freeze_ms ms, peak memory up $growth_mb MB"
    stop_owner
    if ! kill -0 "$pid" 2>/dev/null; then
        fail "$arguments: the program ended"
        pid=""
    elif [ -z "$against_qt" ]; then
        [ "$freeze_ms" -lt "$longest_freeze_ms" ] && pass ||
            fail "$arguments: the window did not answer for $freeze_ms ms"
        [ "$growth_mb" -lt "$largest_growth_mb" ] && pass ||
            fail "$arguments: the memory grew by $growth_mb MB"
        # Nothing is taken from such an owner, NULs least of all.
        expect_empty_box "$arguments: nothing is pasted"
    fi
done
[ -n "$against_qt" ] && finish

# Honest texts: a leading byte order mark, and 50 MB sent in increments.
printf '\xef\xbb\xbfab\xc5\xbe' >"$work/mark.txt"
head -c 49500000 /dev/zero | tr "\0" a | fold -w 99 >"$work/large.txt"
for text in mark large; do
    restart_program
    # measure waits until the window answers again, so Copy all comes
    # after the paste: xclip, asked while it sends, may stop answering.
    if [ "$way" = drop ]; then
        measure take_from_owner honest --data "$work/$text.txt"
    else
        measure paste_from_xclip "$work/$text.txt"
    fi
    box_text_into "$work/box.txt"
    cmp -s "$work/$text.txt" "$work/box.txt" && pass || fail "the $text text did not arrive whole"
    stop_owner
done
exit_program
finish
