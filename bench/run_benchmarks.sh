#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the core benchmarks (each instruction set the machine has, beside
# memcpy), then quilmo-convert as users run it (bench/convert_bench.sh: into
# /dev/null, a pipe, a new file, -o and -i, on each instruction set and on
# two processors, beside cat, cp and tr, its memory, and its output checked
# against tr's); then the main window: Convert and a keystroke on 10 MB,
# Convert's peak memory on 10 MB and 190 MB, and one line of 5 MB, offscreen
# and (with xvfb-run) in a real window.
#   bench/run_benchmarks.sh BUILD_DIR [core_bench options, e.g. --benchmark_filter=Utf8]
# On a machine shared with other work the figures are noisy. Exits 1 when an
# output of quilmo-convert differs from tr's; the speed goals are reported,
# not enforced, as they depend on the machine.
set -euo pipefail
shopt -s inherit_errexit

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR [core_bench options]" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
shift
bin="$build/bin"

# QUILMO_BENCH_GUI=0 leaves the main window out, and with it the need to build it.
programs=(core_bench quilmo-convert quilmo-bench-corpus)
[ "${QUILMO_BENCH_GUI:-1}" = 0 ] || programs+=(gui_bench convert_memory quilmo)
for program in "${programs[@]}"; do
    if [ ! -x "$bin/$program" ]; then
        echo "$0: $bin/$program is missing; build it first: cmake --build $build" >&2
        exit 1
    fi
done
for tool in hyperfine taskset iconv tr cmp awk sync /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is required" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/quilmo-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "== Core throughput, in memory (core_bench, median of 3) =="
if [ $# -eq 0 ]; then
    set -- --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
fi
"$bin/core_bench" "$@" 2>&1 | grep -v -E '_(mean|stddev|cv) '
echo

"$(dirname "$0")/convert_bench.sh" "$build"
[ "${QUILMO_BENCH_GUI:-1}" = 0 ] && exit 0

echo
echo "== Main window: 10 MB text, then one line of 5 MB (offscreen, medians) =="
# In a folder of its own: closing the window writes quilmo.ini.
(cd "$work" && QT_QPA_PLATFORM=offscreen "$bin/gui_bench" 2>/dev/null)

for megabytes in 10 190; do
    echo
    echo "== Convert's memory, ${megabytes} MB pasted (goal: own extra <= 2 x the UTF-8 text) =="
    (cd "$work" && QT_QPA_PLATFORM=offscreen "$bin/convert_memory" "$megabytes" 2>/dev/null)
done

if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xclip >/dev/null; then
    echo
    echo "== Main window in a real window (Xvfb) =="
    "$(dirname "$0")/long_line_probe.sh" "$build" 2>/dev/null | grep -v '^X connection'
fi
