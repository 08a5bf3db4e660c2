#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times quilmo-convert as users run it, on a 100 MiB Slovak/Czech-shaped text
# in UTF-8 and in code page 1250, each beside what cat, cp and tr take in the
# same form: into /dev/null, into a pipe (| wc -c), into a new file (> NEW,
# and -o NEW against cp and a sync of the new file, as -o makes the file
# reach the disk), and in place (-i against cat > T, a sync and mv). Every
# form runs as the program runs unasked, on its fastest path and on every
# other one QUILMO_VECTOR can force here, on the processors given and (the
# fastest path and AVX2) on two of them; one thread's time stands beside.
# Then peak memory, and the cross-check of the output against tr's.
#   bench/convert_bench.sh BUILD_DIR
# QUILMO_BENCH_CPUS (default: all this may run on) and QUILMO_BENCH_PAIR
# (default: the first two of them) are taskset -c lists; QUILMO_BENCH_RUNS
# (default 10) runs of each command make a round, QUILMO_BENCH_ROUNDS
# (default 3) rounds a row, taken in turn with its reference, and a command's
# time is the median of its rounds' medians. hyperfine subtracts the shell's
# own start. The goals are reported, not enforced: they depend on the machine
# and, on a machine shared with other work, on the load (shown beside).
# Exits 1 when an output differs from tr's.
set -euo pipefail
shopt -s inherit_errexit

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
bin="$(cd "$1" && pwd)/bin"
convert="$bin/quilmo-convert"
for program in "$convert" "$bin/quilmo-bench-corpus"; do
    [ -x "$program" ] || { echo "$0: $program is missing; build it first" >&2; exit 1; }
done
for tool in hyperfine taskset iconv tr cmp awk wc sync /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is required" >&2; exit 1; }
done
unset QUILMO_VECTOR

# A taskset -c list, one processor a line.
processors() {
    tr ',' '\n' <<<"$1" | awk -F- '{ last = NF > 1 ? $2 : $1; for (p = $1; p <= last; p++) print p }'
}
allowed="$(taskset -pc $$ | sed 's/.*: //')"
cpus="${QUILMO_BENCH_CPUS:-$allowed}"
pair="${QUILMO_BENCH_PAIR:-$(processors "$cpus" | head -n 2 | paste -sd,)}"
runs="${QUILMO_BENCH_RUNS:-10}"
rounds="${QUILMO_BENCH_ROUNDS:-3}"

work="$(mktemp -d "${TMPDIR:-/tmp}/quilmo-convert-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
utf8="$work/text-utf8.txt"
cp1250="$work/text-cp1250.txt"
"$bin/quilmo-bench-corpus" "${QUILMO_BENCH_BYTES:-$((100 * 1024 * 1024))}" >"$utf8"
iconv -f UTF-8 -t CP1250 "$utf8" >"$cp1250"

# The default pair table: DefaultFind as code page 1250 bytes, in table order,
# and DefaultReplaceWith ("ľščťžýáíéúňôóďĺäĽŠČŤŽÝÁÍÉÚŇÔÓĎĹÄŔŘÜĚŮŐÖŕřüěůőö").
find_set="$(printf '\xbe\x9a\xe8\x9d\x9e\xfd\xe1\xed\xe9\xfa\xf2\xf4\xf3\xef\xe5\xe4\xbc\x8a\xc8\x8d\x8e\xdd\xc1\xcd\xc9\xda\xd2\xd4\xd3\xcf\xc5\xc4\xc0\xd8\xdc\xcc\xd9\xd5\xd6\xe0\xf8\xfc\xec\xf9\xf5\xf6')"
replace_set='lsctzyaieunoodlaLSCTZYAIEUNOODLARRUEUOOrrueuoo'
if [ "$(LC_ALL=C; echo "${#find_set} ${#replace_set}")" != "46 46" ]; then
    echo "$0: the tr sets must hold 46 bytes each" >&2
    exit 1
fi
# From the environment: hyperfine takes only UTF-8 on its command line.
export FIND46="$find_set" REPLACE46="$replace_set"
# shellcheck disable=SC2016 # expanded by the shell hyperfine starts
tr_1250='LC_ALL=C tr "$FIND46" "$REPLACE46"'
LC_ALL=C tr "$FIND46" "$REPLACE46" <"$cp1250" >"$work/expected-cp1250"
iconv -f CP1250 -t UTF-8 "$work/expected-cp1250" >"$work/expected-utf8"

# The instruction sets quilmo-convert runs on here: QUILMO_VECTOR refuses the others.
# The fastest first.
paths=()
for path in avx512 avx2 ssse3 scalar; do
    QUILMO_VECTOR=$path "$convert" --version >/dev/null 2>&1 && paths+=("$path")
done
fastest="${paths[0]}"

echo "== quilmo-convert as users run it =="
grep -m1 '^model name' /proc/cpuinfo | sed 's/.*: /processor: /'
echo "its vector flags: $(grep -m1 '^flags' /proc/cpuinfo | tr ' ' '\n' |
    grep -E '^(ssse3|sse4_1|sse4_2|avx|avx2|bmi2|avx512f|avx512bw|avx512vl|avx512vbmi|avx512_vbmi2)$' | paste -sd' ')"
echo "paths: ${paths[*]} (unasked: $fastest); files on $(df --output=fstype "$work" | tail -n 1); $(uname -sr)"
echo "processors: $cpus ($(processors "$cpus" | wc -l)), and $pair for the two-processor rows"
echo "UTF-8 $(stat -c %s "$utf8") bytes, code page 1250 $(stat -c %s "$cp1250") bytes;" \
    "$runs runs a round, $rounds rounds a row, medians"
echo "load at the start: $(uptime | sed 's/.*load average: //')"
echo

# One form's commands, by what each does with @IN@ (the input), @NEW@ (a new
# file) and @COPY@ (a copy of the input, converted in place, by way of
# @COPY2@ for the references).
reference() { # form
    case "$1" in
    null) echo 'cat @IN@' ;;
    pipe) echo 'cat @IN@ | wc -c' ;;
    file) echo 'cat @IN@ > @NEW@' ;;
    output) echo 'cp @IN@ @NEW@ && sync @NEW@' ;;
    inplace) echo 'cat @COPY@ > @COPY2@ && sync @COPY2@ && mv @COPY2@ @COPY@' ;;
    esac
}
filter() { # form, the command that reads standard input and writes standard output
    case "$1" in
    null) echo "$2 < @IN@" ;;
    pipe) echo "$2 < @IN@ | wc -c" ;;
    file) echo "$2 < @IN@ > @NEW@" ;;
    output) echo "$2 < @IN@ > @NEW@ && sync @NEW@" ;;
    inplace) echo "$2 < @COPY@ > @COPY2@ && sync @COPY2@ && mv @COPY2@ @COPY@" ;;
    esac
}
converter() { # form, quilmo-convert and its options
    case "$1" in
    null) echo "$2 @IN@" ;;
    pipe) echo "$2 @IN@ | wc -c" ;;
    file) echo "$2 @IN@ > @NEW@" ;;
    output) echo "$2 @IN@ -o @NEW@" ;;
    inplace) echo "$2 -i @COPY@" ;;
    esac
}
label() { # form
    case "$1" in
    null) echo '/dev/null' ;;
    pipe) echo '| wc -c' ;;
    file) echo '> NEW' ;;
    output) echo '-o NEW' ;;
    inplace) echo '-i' ;;
    esac
}

# Times the commands given, in turn, round after round, on the processors
# given; prints each one's median of its rounds' medians, in milliseconds, a
# line each.
time_commands() { # processors, form, input file, command...
    local set="$1" form="$2" file="$3" round i prepare=()
    shift 3
    local commands=()
    for command in "$@"; do
        command="${command//@IN@/$file}"
        command="${command//@NEW@/$work/new}"
        command="${command//@COPY2@/$work/copy2}"
        commands+=("${command//@COPY@/$work/copy}")
    done
    # A copy to convert in place, written out to the disk beforehand so that
    # none of it is still being written while a command runs. Only where
    # needed: a run right after another process took 20% longer.
    case "$form" in
    file | output) prepare=(--prepare "rm -f $work/new") ;;
    inplace) prepare=(--prepare "rm -f $work/copy2 && cp $file $work/copy && sync $work/copy") ;;
    esac
    for ((round = 0; round < rounds; round++)); do
        taskset -c "$set" hyperfine --style none --warmup 2 --runs "$runs" "${prepare[@]}" \
            --export-csv "$work/round-$round.csv" "${commands[@]}" >/dev/null 2>"$work/hyperfine.err" ||
            { cat "$work/hyperfine.err" >&2; exit 1; }
    done
    for ((i = 0; i < ${#commands[@]}; i++)); do
        for ((round = 0; round < rounds; round++)); do
            awk -F, -v row=$((i + 2)) 'NR == row { print $4 * 1000 }' "$work/round-$round.csv"
        done | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
    done
}

# What the verdicts are judged on: the ratio against the goal.
verdict() { # ratio, <= or >=, goal
    awk -v r="$1" -v op="$2" -v goal="$3" 'BEGIN {
        met = op == "<=" ? r <= goal : r >= goal
        printf "goal %s %s %s", op, goal, met ? "met" : "MISSED"
    }'
}

# One row: a form, an encoding, a path and a set of processors; the
# reference, the default run and one thread, and tr on code page 1250.
# Checks what the default run left in a new file or in place.
row() { # form, utf8|cp1250, path|"", processors, judged (1: the goals apply)
    local form="$1" encoding="$2" path="$3" set="$4" judged="$5" file options=() program
    local -a times
    file="$utf8"
    [ "$encoding" = utf8 ] || { file="$cp1250"; options=(--encoding cp1250); }
    program="$convert"
    [ -z "$path" ] || program="QUILMO_VECTOR=$path $convert"
    local commands=("$(reference "$form")" "$(converter "$form" "$program ${options[*]} --threads=1")")
    [ "$encoding" = utf8 ] || commands+=("$(filter "$form" "$tr_1250")")
    commands+=("$(converter "$form" "$program ${options[*]}")")
    mapfile -t times < <(time_commands "$set" "$form" "$file" "${commands[@]}")
    local ref="${times[0]}" one="${times[1]}" default="${times[-1]}" ratio goal=1.2
    ratio=$(awk -v a="$default" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
    [ "$form" != inplace ] || goal=1.3
    [ "$set" = "$cpus" ] || goal=1.5
    printf '%-9s %-6s %-7s %-7s %8.1f %8.1f %6sx' "$(label "$form")" "$encoding" "${path:-$fastest}" "$set" \
        "$ref" "$default" "$ratio"
    if [ "$judged" = 1 ]; then printf '  %-20s' "$(verdict "$ratio" '<=' "$goal")"; else printf '  %-20s' '(no goal)'; fi
    printf ' | 1 thread %7.1f %5.2fx' "$one" "$(awk -v a="$one" -v b="$ref" 'BEGIN { print a / b }')"
    if [ "$encoding" = cp1250 ]; then
        local faster
        faster=$(awk -v a="${times[2]}" -v b="$default" 'BEGIN { printf "%.1f", a / b }')
        printf ' | tr %7.1f, %5sx slower' "${times[2]}" "$faster"
        [ "$judged" != 1 ] || [ "$set" != "$cpus" ] || printf '  %s' "$(verdict "$faster" '>=' 4)"
    fi
    echo
    local left=""
    case "$form" in file | output) left="$work/new" ;; inplace) left="$work/copy" ;; esac
    if [ -n "$left" ] && ! cmp -s "$left" "$work/expected-$encoding"; then
        echo "MISMATCH: the output of quilmo-convert ${options[*]} ($(label "$form"), ${path:-$fastest}) is not tr's"
        mismatches=$((mismatches + 1))
    fi
}

mismatches=0
forms=(null pipe file output inplace)
printf '%-9s %-6s %-7s %-7s %8s %8s %7s  %-20s | %s\n' form text path cpus "ref ms" "ms" "x ref" verdict \
    "one thread's ms and x ref; code page 1250: tr's ms and how much slower"
echo "(ref: cat FILE, cat FILE | wc -c, cat FILE > NEW, cp FILE NEW && sync NEW, cat T > T2 && sync T2 && mv T2 T;"
echo " tr: LC_ALL=C tr FIND46 REPLACE46 in the same form)"
for path in "" "${paths[@]:1}"; do
    # The goals: the fastest path and AVX2, on all the processors and on two.
    judged=0
    [ -n "$path" ] && [ "$path" != avx2 ] || judged=1
    sets=("$cpus")
    [ "$judged" = 0 ] || [ "$pair" = "$cpus" ] || sets+=("$pair")
    for set in "${sets[@]}"; do
        for encoding in utf8 cp1250; do
            for form in "${forms[@]}"; do
                row "$form" "$encoding" "$path" "$set" "$judged"
            done
        done
    done
    echo "load: $(uptime | sed 's/.*load average: //')"
done
echo

# iconv, which transliterates, for scale.
mapfile -t times < <(time_commands "$cpus" null "$utf8" "$convert @IN@" 'LC_ALL=C.UTF-8 iconv -f UTF-8 -t ASCII//TRANSLIT @IN@')
ratio=$(awk -v a="${times[1]}" -v b="${times[0]}" 'BEGIN { printf "%.0f", a / b }')
printf '%-52s %6sx  %s\n' "iconv //TRANSLIT into /dev/null / quilmo-convert" "$ratio" "$(verdict "$ratio" '>=' 50)"
# One thread into /dev/null, the conversion alone, on the paths it has goals for.
for path in avx2 ssse3; do
    [[ " ${paths[*]} " == *" $path "* ]] || continue
    mapfile -t times < <(time_commands "$cpus" null "$utf8" 'cat @IN@' "QUILMO_VECTOR=$path $convert --threads=1 @IN@")
    ratio=$(awk -v a="${times[1]}" -v b="${times[0]}" 'BEGIN { printf "%.2f", a / b }')
    goal=2
    [ "$path" = avx2 ] || goal=3
    printf '%-52s %6sx  %s\n' "one thread, $path, UTF-8 into /dev/null / cat" "$ratio" "$(verdict "$ratio" '<=' $goal)"
done
echo

# Peak memory does not grow with the input: blocks of fixed sizes, a few for
# each thread. The worst input for it is code page 1250 written as UTF-8,
# each byte three (the euro sign), with a cut (a space) now and then.
printf '\x80%.0s' $(seq 100) >"$work/euros"
printf ' ' >>"$work/euros"
for _ in $(seq 18); do cat "$work/euros" "$work/euros" >"$work/euros2" && mv "$work/euros2" "$work/euros"; done
peak_kib() { # command...
    taskset -c "$cpus" /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}
for input in "UTF-8|$utf8|" "code page 1250|$cp1250|--encoding cp1250" \
    "euro signs to UTF-8|$work/euros|--encoding cp1250 --to utf-8"; do
    IFS='|' read -r what file options <<<"$input"
    # shellcheck disable=SC2086
    kib=$(peak_kib "$convert" $options "$file")
    printf '%-52s %6s KiB  %s\n' "peak memory, quilmo-convert, $what" "$kib" "$(verdict "$kib" '<=' 8192)"
done
printf '%-52s %6s KiB\n' "peak memory, cat" "$(peak_kib cat "$utf8")"
echo

# Every path's output, on several threads and on one, must be what tr gives.
for path in "${paths[@]}"; do
    if cmp -s <(QUILMO_VECTOR=$path "$convert" --threads=4 "$utf8") "$work/expected-utf8" &&
        cmp -s <(QUILMO_VECTOR=$path "$convert" --threads=4 --encoding cp1250 "$cp1250") "$work/expected-cp1250" &&
        cmp -s <(QUILMO_VECTOR=$path "$convert" --threads=1 "$utf8") "$work/expected-utf8"; then
        echo "cross-check quilmo-convert ($path, UTF-8 and code page 1250) = tr: OK"
    else
        echo "cross-check quilmo-convert ($path, UTF-8 and code page 1250) = tr: MISMATCH"
        mismatches=$((mismatches + 1))
    fi
done
[ "$mismatches" = 0 ]
