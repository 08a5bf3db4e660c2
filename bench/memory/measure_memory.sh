#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of the two large-input paths, measured by /usr/bin/time -v:
#   1. Convert in the main window on a pasted text of MEGABYTES (default 200);
#   2. quilmo-convert streaming GIGABYTES (default 2) from a generator in both
#      encodings, which should stay at a few MB whatever the input's size;
# then the windows across 100 language switches, which should hold what one
# switch leaves (offscreen, and under xvfb-run when it is installed: only a
# real window server draws the window icons).
#   bench/memory/measure_memory.sh BUILD_DIR [MEGABYTES] [GIGABYTES]
# Build BUILD_DIR as Release: sanitizer builds measure the sanitizer.
set -euo pipefail
build="$(cd "${1:?usage: bench/memory/measure_memory.sh BUILD_DIR [MEGABYTES] [GIGABYTES]}" && pwd)"
megabytes="${2:-200}"
gigabytes="${3:-2}"
for program in convert_memory language_memory quilmo-convert; do
    [ -x "$build/bin/$program" ] || { echo "missing $build/bin/$program; build it first" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

max_rss_mib() { awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$1"; }

echo "== Convert in the main window, ${megabytes} MB pasted"
(cd "$work" && QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$work/gui.time" "$build/bin/convert_memory" "$megabytes")
echo "whole process max RSS       $(max_rss_mib "$work/gui.time") MiB"
echo "-- the same, then Convert's steps one by one"
(cd "$work" && QT_QPA_PLATFORM=offscreen "$build/bin/convert_memory" "$megabytes" steps | grep '^  ')

for encoding in utf-8 cp1250; do
    echo "== quilmo-convert --encoding $encoding, ${gigabytes} GiB from a pipe"
    # Run in an empty folder: a quilmo.ini there would change the table.
    # yes ends on SIGPIPE when head has enough; that is not a failure here.
    (cd "$work" && { yes 'Žluťoučký kůň úpěl ďábelské ódy' || true; } | head -c "${gigabytes}G" |
        /usr/bin/time -v -o "$work/convert.time" "$build/bin/quilmo-convert" --encoding "$encoding" >/dev/null)
    echo "max RSS                     $(max_rss_mib "$work/convert.time") MiB" \
        "($(awk -F': ' '/Elapsed/ { print $2 }' "$work/convert.time") elapsed)"
done
echo "== quilmo-convert on an empty input, for the baseline"
(cd "$work" && /usr/bin/time -v -o "$work/empty.time" "$build/bin/quilmo-convert" </dev/null >/dev/null)
echo "max RSS                     $(max_rss_mib "$work/empty.time") MiB"
echo "== 100 language switches, offscreen"
(cd "$work" && QT_QPA_PLATFORM=offscreen "$build/bin/language_memory" 100 2>/dev/null)
if command -v xvfb-run >/dev/null; then
    echo "== 100 language switches, in an X server (xvfb-run)"
    (cd "$work" && xvfb-run -a "$build/bin/language_memory" 100 2>/dev/null)
fi
