#!/usr/bin/env bash
# Runs the core benchmarks (each instruction set the machine has, beside
# memcpy), then times quilmo-convert end to end on a 100 MiB Slovak/Czech-shaped
# text against cat, iconv and tr and cross-checks its output against tr's;
# then the main window: Convert and a keystroke on 10 MB, Convert's peak
# memory on 10 MB and 190 MB, and one line of 5 MB, offscreen and (with
# xvfb-run) in a real window.
#   bench/run_benchmarks.sh BUILD_DIR [core_bench options, e.g. --benchmark_filter=Utf8]
# Each command is timed by wall clock, the median of five runs, reading the
# file and writing to /dev/null; on a machine shared with other work the
# figures are noisy. Exits 1 when the cross-check fails; the speed goals are
# reported, not enforced, as they depend on the machine.
set -euo pipefail
shopt -s inherit_errexit

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR [core_bench options]" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
shift
bin="$build/bin"

for program in core_bench quilmo-convert quilmo-bench-corpus gui_bench convert_memory quilmo; do
    if [ ! -x "$bin/$program" ]; then
        echo "$0: $bin/$program is missing; build it first: cmake --build $build" >&2
        exit 1
    fi
done
for tool in cat iconv tr cmp awk; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is required" >&2; exit 1; }
done

size="${QUILMO_BENCH_BYTES:-$((100 * 1024 * 1024))}"
work="$(mktemp -d "${TMPDIR:-/tmp}/quilmo-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
utf8="$work/text-utf8.txt"
cp1250="$work/text-cp1250.txt"

# The default pair table: DefaultFind as code page 1250 bytes, in table order,
# and DefaultReplaceWith ("ľščťžýáíéúňôóďĺäĽŠČŤŽÝÁÍÉÚŇÔÓĎĹÄŔŘÜĚŮŐÖŕřüěůőö").
find_set="$(printf '\xbe\x9a\xe8\x9d\x9e\xfd\xe1\xed\xe9\xfa\xf2\xf4\xf3\xef\xe5\xe4\xbc\x8a\xc8\x8d\x8e\xdd\xc1\xcd\xc9\xda\xd2\xd4\xd3\xcf\xc5\xc4\xc0\xd8\xdc\xcc\xd9\xd5\xd6\xe0\xf8\xfc\xec\xf9\xf5\xf6')"
replace_set="$(printf 'lsctzyaieunoodlaLSCTZYAIEUNOODLARRUEUOOrrueuoo')"
if [ "$(LC_ALL=C; echo "${#find_set} ${#replace_set}")" != "46 46" ]; then
    echo "$0: the tr sets must hold 46 bytes each" >&2
    exit 1
fi

echo "== Core throughput, in memory (core_bench, median of 3) =="
if [ $# -eq 0 ]; then
    set -- --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
fi
"$bin/core_bench" "$@" 2>&1 | grep -v -E '_(mean|stddev|cv) '
echo

"$bin/quilmo-bench-corpus" "$size" >"$utf8"
iconv -f UTF-8 -t CP1250 "$utf8" >"$cp1250"
utf8_bytes=$(stat -c %s "$utf8")
cp1250_bytes=$(stat -c %s "$cp1250")
# Read both once, so every timed run finds them in the page cache.
cat "$utf8" "$cp1250" >/dev/null

run_iconv() { LC_ALL=C.UTF-8 iconv -f UTF-8 -t ASCII//TRANSLIT "$utf8"; }
run_tr() { LC_ALL=C tr "$find_set" "$replace_set" <"$cp1250"; }

# Prints the median wall-clock time of five runs of the command, in microseconds.
median_of_five() {
    local times=() start end _
    for _ in 1 2 3 4 5; do
        start=${EPOCHREALTIME/[.,]/}
        "$@" >/dev/null
        end=${EPOCHREALTIME/[.,]/}
        times+=($((end - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}

echo "== End to end, median of 5 (UTF-8 file $utf8_bytes bytes, code page 1250 file $cp1250_bytes bytes) =="
t_cat=$(median_of_five cat "$utf8")
t_utf8=$(median_of_five "$bin/quilmo-convert" "$utf8")
t_iconv=$(median_of_five run_iconv)
t_cp1250=$(median_of_five "$bin/quilmo-convert" --encoding cp1250 "$cp1250")
t_tr=$(median_of_five run_tr)

row() { # label microseconds bytes
    awk -v label="$1" -v us="$2" -v bytes="$3" \
        'BEGIN { s = us / 1e6; printf "%-52s %9.3f %10.1f\n", label, s, (s > 0 ? bytes / 1048576 / s : 0) }'
}
printf '%-52s %9s %10s\n' "command" "seconds" "MiB/s"
row "cat FILE" "$t_cat" "$utf8_bytes"
row "quilmo-convert FILE" "$t_utf8" "$utf8_bytes"
row "iconv -f UTF-8 -t ASCII//TRANSLIT FILE (C.UTF-8)" "$t_iconv" "$utf8_bytes"
row "quilmo-convert --encoding cp1250 FILE1250" "$t_cp1250" "$cp1250_bytes"
row "LC_ALL=C tr FIND46 REPLACE46 < FILE1250" "$t_tr" "$cp1250_bytes"
echo

ratio() { # label numerator denominator comparison goal
    awk -v label="$1" -v a="$2" -v b="$3" -v op="$4" -v goal="$5" 'BEGIN {
        r = (b > 0 ? a / b : 0)
        met = (op == "<=" ? r <= goal : op == ">=" ? r >= goal : r > goal)
        printf "%-44s %8.2f   goal %s %s   %s\n", label, r, op, goal, (met ? "met" : "MISSED")
    }'
}
ratio "quilmo-convert UTF-8 time / cat time" "$t_utf8" "$t_cat" "<=" 1.5
ratio "iconv time / quilmo-convert UTF-8 time" "$t_iconv" "$t_utf8" ">=" 50
ratio "tr time / quilmo-convert cp1250 time" "$t_tr" "$t_cp1250" ">=" 3
echo

# quilmo-convert on the UTF-8 file must give what tr gives on the code page
# 1250 file, once that is decoded.
if cmp -s <("$bin/quilmo-convert" "$utf8") <(run_tr | iconv -f CP1250 -t UTF-8); then
    echo "cross-check quilmo-convert (UTF-8) = tr (code page 1250): OK"
else
    echo "cross-check quilmo-convert (UTF-8) = tr (code page 1250): MISMATCH"
    exit 1
fi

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
