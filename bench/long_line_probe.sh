#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window on one long line: starts quilmo under Xvfb, pastes one line
# of BYTES of UTF-8 (default 5 MB) without a line break, and prints how long
# the paste, a keystroke and Convert keep the program busy, and how much of
# each two idle seconds it spends (the caret blinking) with the caret in the
# line. Not a test: the figures depend on the machine.
#   bench/long_line_probe.sh BUILD_DIR [BYTES]
#   QUILMO_PROBE_MIXED=1 bench/long_line_probe.sh ...   the line in mixed scripts
# Busy time is wall time until the program's CPU time stops growing for
# 300 ms, read from /proc at 100 ms steps: good to about 0.1 s. A key that
# does nothing (Shift) shows the floor the method itself adds.
set -euo pipefail
build="$(cd "${1:?usage: bench/long_line_probe.sh BUILD_DIR [BYTES]}" && pwd)"
bytes="${2:-5000000}"
if [ -z "${QUILMO_PROBE_IN_XVFB:-}" ]; then
    QUILMO_PROBE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
"$build/bin/quilmo-bench-corpus" "$bytes" >corpus.txt
head -c "$bytes" corpus.txt | tr '\n' ' ' >line.txt
if [ -n "${QUILMO_PROBE_MIXED:-}" ]; then
    # Every seventh word in another script: right-to-left, joined, shaped,
    # emoji sequences.
    perl -CSD -pe 'my @o = ("שָׁלוֹם", "مرحبا", "नमस्ते", "สวัสดี", "我们", "👍🏽", "👨\x{200D}👩\x{200D}👧", "🇸🇰");
        my $n = 0; s/(\S+)/++$n % 7 ? $1 : $o[($n \/ 7) % 8]/ge' line.txt >mixed.txt
    mv mixed.txt line.txt
fi
xclip -selection clipboard <line.txt
"$build/bin/quilmo" 2>/dev/null &
pid=$!
window=""
for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --name Tamborel 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "no main window" >&2; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
busy_ms() { # the keys to send
    local start=${EPOCHREALTIME/[.,]/} last still=0 now
    xdotool key "$@"
    last=$(cpu_ticks)
    while [ "$still" -lt 3 ]; do
        sleep 0.1
        now=$(cpu_ticks)
        if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; last=$now; fi
    done
    echo $(((${EPOCHREALTIME/[.,]/} - start) / 1000 - 300))
}
# The program's CPU time over ten keystrokes 0.3 s apart, less what it spends
# idle for as long, per keystroke: finer than the wall-clock figure.
cpu_ms_per_key() {
    local before after idle
    before=$(cpu_ticks)
    sleep 3
    idle=$(($(cpu_ticks) - before))
    before=$(cpu_ticks)
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        xdotool key a
        sleep 0.3
    done
    after=$(cpu_ticks)
    echo $(((after - before - idle) * 1000 / $(getconf CLK_TCK) / 10))
}
idle_ms_per_2s() {
    local before after
    before=$(cpu_ticks)
    sleep 2
    after=$(cpu_ticks)
    echo $(((after - before) * 1000 / $(getconf CLK_TCK)))
}

echo "one line of $(stat -c %s line.txt) bytes, real window under Xvfb:"
echo "  paste, busy for                 $(busy_ms ctrl+v) ms   (goal <= 1000)"
# Put the caret into the line, where it blinks.
xdotool mousemove --window "$window" 300 200 click 1
sleep 2
echo "  idle with the caret blinking    $(idle_ms_per_2s) ms busy of each 2000, $(idle_ms_per_2s) ms of the next"
echo "  one keystroke, busy for         $(busy_ms a) ms   (goal <= 100)"
echo "  Shift alone (the probe's floor) $(busy_ms shift) ms"
echo "  CPU per keystroke, of ten       $(cpu_ms_per_key) ms"
echo "  Convert, busy for               $(busy_ms alt+c) ms   (goal <= 1000)"
echo "  peak memory                     $(awk '/VmHWM/ { printf "%.0f MiB", $2 / 1024 }' "/proc/$pid/status")"
