#!/usr/bin/env bash
# Runs the core benchmarks (each instruction set the machine has, beside
# memcpy), then times quilmo-convert end to end on a 100 MiB Slovak/Czech-shaped
# text, on each instruction set the machine has (QUILMO_VECTOR), against cat,
# iconv and tr, side by side, and cross-checks its output against tr's;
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

# QUILMO_BENCH_GUI=0 leaves the main window out, and with it the need to build it.
programs=(core_bench quilmo-convert quilmo-bench-corpus)
[ "${QUILMO_BENCH_GUI:-1}" = 0 ] || programs+=(gui_bench convert_memory quilmo)
for program in "${programs[@]}"; do
    if [ ! -x "$bin/$program" ]; then
        echo "$0: $bin/$program is missing; build it first: cmake --build $build" >&2
        exit 1
    fi
done
for tool in cat iconv tr cmp awk /usr/bin/time; do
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

# The instruction sets quilmo-convert runs on here: QUILMO_VECTOR refuses the others.
paths=()
for path in scalar ssse3 avx2 avx512; do
    QUILMO_VECTOR=$path "$bin/quilmo-convert" --version >/dev/null 2>&1 && paths+=("$path")
done
# The threads a large file is converted on by default: the processors, at most 6.
threads=$(nproc)
[ "$threads" -le 6 ] || threads=6
# The default first, then one thread when that is not the default.
counts=("$threads")
[ "$threads" = 1 ] || counts+=(1)
run_convert() { # path, threads, options and file; as many threads as by default unless 1
    if [ "$2" = 1 ]; then
        QUILMO_VECTOR="$1" "$bin/quilmo-convert" --threads=1 "${@:3}"
    else
        QUILMO_VECTOR="$1" "$bin/quilmo-convert" "${@:3}"
    fi
}

echo "== End to end, median of 5 (UTF-8 file $utf8_bytes bytes, code page 1250 file $cp1250_bytes bytes) =="
echo "(output to /dev/null: quilmo-convert converts a file of 8 MiB or more on $threads threads here by default; 1 thread beside it)"
declare -A t
t[cat,utf8]=$(median_of_five cat "$utf8")
t[cat,cp1250]=$(median_of_five cat "$cp1250")
t[iconv,utf8]=$(median_of_five run_iconv)
t[tr,cp1250]=$(median_of_five run_tr)
for path in "${paths[@]}"; do
    for n in "${counts[@]}"; do
        t[$path/$n,utf8]=$(median_of_five run_convert "$path" "$n" "$utf8")
        t[$path/$n,cp1250]=$(median_of_five run_convert "$path" "$n" --encoding cp1250 "$cp1250")
    done
done

cell() { # microseconds or "", cat's microseconds
    if [ -z "$1" ]; then
        printf '%9s %7s' - -
    else
        awk -v us="$1" -v cat="$2" 'BEGIN { printf "%9.1f %6.2fx", us / 1000, us / cat }'
    fi
}
row() { # label key
    printf '%-52s %s   %s\n' "$1" "$(cell "${t[$2,utf8]:-}" "${t[cat,utf8]}")" \
        "$(cell "${t[$2,cp1250]:-}" "${t[cat,cp1250]}")"
}
printf '%-52s %9s %7s   %9s %7s\n' "command" "UTF-8 ms" "x cat" "1250 ms" "x cat"
row "cat FILE" cat
row "LC_ALL=C tr FIND46 REPLACE46 < FILE1250" tr
row "iconv -f UTF-8 -t ASCII//TRANSLIT FILE (C.UTF-8)" iconv
for path in "${paths[@]}"; do
    row "quilmo-convert [--encoding cp1250], $path, 1 thread" "$path/1"
    [ "$threads" = 1 ] || row "quilmo-convert [--encoding cp1250], $path, $threads threads" "$path/$threads"
done
echo

# The goals are for the program as it runs by default; one thread's ratios,
# when that is not the default, are shown beside them without a verdict.
ratio() { # label numerator denominator comparison goal
    awk -v label="$1" -v a="$2" -v b="$3" -v op="$4" -v goal="$5" -v judged="$judged" 'BEGIN {
        r = (b > 0 ? a / b : 0)
        met = (op == "<=" ? r <= goal : op == ">=" ? r >= goal : r > goal)
        verdict = judged ? (met ? "met" : "MISSED") : "(one thread, for comparison)"
        printf "%-52s %8.2f   goal %s %s   %s\n", label, r, op, goal, verdict
    }'
}
for n in "${counts[@]}"; do
    label="$n thread"
    [ "$n" = 1 ] || label="$n threads"
    judged=1
    [ "$n" = "$threads" ] || judged=0
    for path in "${paths[@]}"; do
        case "$path" in
        avx2)
            ratio "avx2, $label: UTF-8 time / cat time" "${t[avx2/$n,utf8]}" "${t[cat,utf8]}" "<=" 1.5
            ratio "avx2, $label: code page 1250 time / cat time" "${t[avx2/$n,cp1250]}" "${t[cat,cp1250]}" "<=" 1.3
            ratio "avx2, $label: tr time / code page 1250 time" "${t[tr,cp1250]}" "${t[avx2/$n,cp1250]}" ">=" 3
            ;;
        avx512)
            ratio "avx512, $label: UTF-8 time / cat time" "${t[avx512/$n,utf8]}" "${t[cat,utf8]}" "<=" 1.3
            ratio "avx512, $label: tr time / code page 1250 time" "${t[tr,cp1250]}" "${t[avx512/$n,cp1250]}" ">=" 3
            ;;
        esac
    done
    fastest="${paths[-1]}"
    ratio "$fastest, $label: iconv time / UTF-8 time" "${t[iconv,utf8]}" "${t[$fastest/$n,utf8]}" ">=" 50
done
echo

# Into outputs that cost something to write: a pipe (to wc -c) and a new
# file, which quilmo-convert writes on one thread (more measured slower).
echo "== Into a pipe and into a file, median of 5 (UTF-8 file) =="
run_cat_pipe() { cat "$utf8" | wc -c; }
run_convert_pipe() { "$bin/quilmo-convert" "$utf8" | wc -c; }
run_cp() { rm -f "$work/copy"; cp "$utf8" "$work/copy"; }
run_convert_file() { rm -f "$work/copy"; "$bin/quilmo-convert" "$utf8" -o "$work/copy"; }
pipe_cat=$(median_of_five run_cat_pipe)
pipe_convert=$(median_of_five run_convert_pipe)
file_cp=$(median_of_five run_cp)
file_convert=$(median_of_five run_convert_file)
rm -f "$work/copy"
printf '%-52s %9s %7s\n' "command" "ms" "x ref"
printf '%-52s %s\n' "cat FILE | wc -c" "$(cell "$pipe_cat" "$pipe_cat")"
printf '%-52s %s\n' "quilmo-convert FILE | wc -c" "$(cell "$pipe_convert" "$pipe_cat")"
printf '%-52s %s\n' "cp FILE NEW" "$(cell "$file_cp" "$file_cp")"
printf '%-52s %s\n' "quilmo-convert FILE -o NEW (written safely: fsync)" "$(cell "$file_convert" "$file_cp")"
echo

# Peak memory does not grow with the input: the blocks are of a fixed size.
peak_kib() { # command...
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}
printf '%-52s %6s KiB (goal < 4096)\n' "peak memory, quilmo-convert FILE" "$(peak_kib "$bin/quilmo-convert" "$utf8")"
printf '%-52s %6s KiB (goal < 4096)\n' "peak memory, quilmo-convert --encoding cp1250" \
    "$(peak_kib "$bin/quilmo-convert" --encoding cp1250 "$cp1250")"
printf '%-52s %6s KiB\n' "peak memory, quilmo-convert --threads=1 FILE" \
    "$(peak_kib "$bin/quilmo-convert" --threads=1 "$utf8")"
printf '%-52s %6s KiB\n' "peak memory, cat FILE" "$(peak_kib cat "$utf8")"
echo

# quilmo-convert on the UTF-8 file must give, on every path, what tr gives
# on the code page 1250 file, once that is decoded.
run_tr | iconv -f CP1250 -t UTF-8 >"$work/expected"
for path in "${paths[@]}"; do
    # Into a pipe, so the threads are asked for by name.
    if cmp -s <(QUILMO_VECTOR=$path "$bin/quilmo-convert" --threads="$threads" "$utf8") "$work/expected" &&
        cmp -s <(QUILMO_VECTOR=$path "$bin/quilmo-convert" --threads="$threads" --encoding cp1250 "$cp1250") \
            <(run_tr) &&
        cmp -s <(run_convert "$path" 1 "$utf8") "$work/expected"; then
        echo "cross-check quilmo-convert ($path, UTF-8 and code page 1250) = tr: OK"
    else
        echo "cross-check quilmo-convert ($path, UTF-8 and code page 1250) = tr: MISMATCH"
        exit 1
    fi
done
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
