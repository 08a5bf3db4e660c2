#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a QUILMO_FUZZ build: first over the inputs that
# once broke it (tests/data/fuzz-regressions/<target>/), then for SECONDS of
# new inputs, starting from the corpora kept in fuzz/corpus/<target>/ (grown
# by long runs, minimised with -merge=1) and from seeds made of the
# project's own files.
#   fuzz/run_short.sh BUILD_DIR [SECONDS]      (default 10 per target)
#   QUILMO_FUZZ_TARGETS="fuzz_design fuzz_module" fuzz/run_short.sh BUILD_DIR 3600
# QUILMO_FUZZ_TIMEOUT (seconds, default 10) lets a long run at low priority
# beside other work tell a starved input from a slow one.
# After a long run, fuzz/keep_corpus.sh BUILD_DIR minimises what it found
# into fuzz/corpus/ for the repository.
# Fails on the first crash, leak, timeout or broken check; the input that
# caused it is left in BUILD_DIR/fuzz-artifacts/. The corpus grows in
# BUILD_DIR/fuzz-corpus/, so later runs start where earlier ones stopped.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: fuzz/run_short.sh BUILD_DIR [SECONDS]}" && pwd)"
seconds="${2:-10}"
seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"

make_seeds() {
    rm -rf "$seeds"
    mkdir -p "$seeds"/{fuzz_settings,fuzz_design,fuzz_module,fuzz_convert,fuzz_texts,fuzz_settings_large,fuzz_editor}
    mkdir -p "$seeds"/{fuzz_text_file,fuzz_convert_options,fuzz_in_place}
    cp "$here"/tests/data/settings/*.ini "$seeds/fuzz_settings/"
    local lang
    for lang in en sk cs; do
        for design in "$here"/resources/$lang/T*; do
            [ -f "$design" ] && cp "$design" "$seeds/fuzz_design/$lang-$(basename "$design")"
        done
        [ -f "$here/resources/$lang/STRINGS" ] && cp "$here/resources/$lang/STRINGS" "$seeds/fuzz_module/STRINGS-$lang"
        [ -f "$here/resources/$lang/STRINGS" ] && cp "$here/resources/$lang/STRINGS" "$seeds/fuzz_texts/$lang"
    done
    for module in "$here"/tests/app/data/module_*; do
        [ -f "$module/STRINGS" ] && cp "$module/STRINGS" "$seeds/fuzz_texts/$(basename "$module")"
    done
    for module in "$here"/tests/lang/data/module_*; do
        cp "$module"/T* "$seeds/fuzz_design/" 2>/dev/null || true
        (cd "$module" && cmake -E tar cf "$seeds/fuzz_module/$(basename "$module").zip" --format=zip -- *)
    done
    [ -f "$build/modules/program.zip" ] && cp "$build/modules/program.zip" "$seeds/fuzz_module/"
    # Conversion inputs: a pair count, the pairs, a byte for the block
    # splits, then the text (long enough for the 64-byte fast path too).
    local sentence='Šťastný nový rok, Žluťoučký kůň ľ Ř ö ő ü — € 𝄞'
    printf '\000\007%s\n' "$sentence" >"$seeds/fuzz_convert/no-pairs"
    printf '\003\276l\330R\241a\011%s' "$sentence" >"$seeds/fuzz_convert/three-pairs"
    printf '\002ab\142c\005%s%s%s%s' "$sentence" "$sentence" "$sentence" "$sentence" >"$seeds/fuzz_convert/chained-pairs"
    printf '\001a\200\003%s' "$(printf 'abc%.0s' $(seq 60))" >"$seeds/fuzz_convert/ascii-to-euro"
    # Large settings: two bytes of repetitions, then parts written once and
    # parts repeated (separated by \001), '#' numbering the repetitions.
    local large="$seeds/fuzz_settings_large"
    printf '\377\377[Main]\r\nCount=65535\r\nLanguage=SLOVAK.DLL\r\n[Find]\r\n\001#=a\r\n\001[ReplaceWith]\r\n\001#=b\r\n' >"$large/pairs"
    printf '\377\377\001[S#]\r\nk=v\r\n' >"$large/sections"
    printf '\377\377[Main]\r\nCount=1\r\n\001[Find]\r\n0=x\r\n;#\r\n' >"$large/repeated-section"
    printf '\377\377[Main]\r\nLanguage=\001\303\251#' >"$large/long-line"
    # Text box steps: type, select, keys, undo, replace all, click, paint.
    printf '\000\017abcdefghijklmno\002\000\003\021\004\007\005\003\011\012\013' >"$seeds/fuzz_editor/typing"
    printf '\000\006\004\005\006\007\010\011\001\002\000\005\000\002\010\002\011\007' >"$seeds/fuzz_editor/marks-and-pairs"
    # Text files in each encoding the window reads, and the settings files,
    # which are text too.
    local text="$seeds/fuzz_text_file" letters='Šťastný nový rok, Žluťoučký kůň ľ Ř'
    printf '%s\r\n' "$sentence" >"$text/utf-8"
    printf '\357\273\277%s\n\357\273\277' "$sentence" >"$text/utf-8-marked"
    { printf '\377\376'; printf '%s\n' "$sentence" | iconv -f UTF-8 -t UTF-16LE; } >"$text/utf-16le"
    { printf '\376\377'; printf '%s\n' "$sentence" | iconv -f UTF-8 -t UTF-16BE; } >"$text/utf-16be"
    printf '%s\r\n\032' "$letters" | iconv -f UTF-8 -t CP1250 >"$text/cp1250"
    printf 'tab\there\033[1mbold\033[0m\f\v\r\n' >"$text/controls"
    cp "$here"/tests/data/settings/*.ini "$text/"
    # Files converted in place: the choices byte, then the text.
    printf '\000%s\n' "$sentence" >"$seeds/fuzz_in_place/utf-8"
    { printf '\003'; printf '%s\r\n' "$letters" | iconv -f UTF-8 -t CP1250; } >"$seeds/fuzz_in_place/cp1250-backup"
    printf '\036c\314\214e\xff\xc5' >"$seeds/fuzz_in_place/marks-and-bad-bytes"
    # Command lines of quilmo-convert, right and wrong, one a line (arguments
    # split at spaces).
    local line=0 arguments
    while IFS= read -r arguments; do
        line=$((line + 1))
        # shellcheck disable=SC2086
        printf '%s\0' $arguments >"$seeds/fuzz_convert_options/line-$line"
    done <<'EOF'
in.txt
--encoding cp1250 --to=utf-8 in.txt
--encoding=UTF8 --ini quilmo.ini -o out.txt a.txt - b.txt
-i.bak --ini=settings.ini a.txt b.txt
--in-place --report -- -a.txt
-oout.txt --check --to utf-8 -
--output=out.txt --output out2.txt --encoding=Windows-1250 --to=CP1250
--to cp1250 in.txt
-i -
-i.orig -o out in
--in-place=
--encoding latin2
--ini=
-x --frobnicate
--help --bogus
--version
EOF
}

dictionary() {
    case "$1" in
    fuzz_settings) echo "-dict=$here/fuzz/settings.dict" ;;
    fuzz_design) echo "-dict=$here/fuzz/design.dict" ;;
    fuzz_convert_options) echo "-dict=$here/fuzz/convert_options.dict" ;;
    esac
}

make_seeds
mkdir -p "$artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/cmake/lsan.supp:print_suppressions=0}"
# QUILMO_FUZZ_TARGETS picks some of them, for a long run of a few.
targets="${QUILMO_FUZZ_TARGETS:-fuzz_settings fuzz_convert fuzz_module fuzz_design fuzz_texts fuzz_settings_large fuzz_editor
    fuzz_text_file fuzz_convert_options fuzz_in_place}"
for target in $targets; do
    binary="$build/bin/$target"
    [ -x "$binary" ] || { echo "missing $binary (configure with clang and -DQUILMO_FUZZ=ON)" >&2; exit 1; }
    log="$artifacts/$target.log"
    regressions="$here/tests/data/fuzz-regressions/$target"
    if compgen -G "$regressions/*" >/dev/null && ! "$binary" "$regressions"/* >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "$target fails on an input in $regressions/" >&2
        exit 1
    fi
    mkdir -p "$corpus/$target"
    # shellcheck disable=SC2046
    if ! "$binary" -max_total_time="$seconds" -timeout="${QUILMO_FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" $(dictionary "$target") \
        "$corpus/$target" "$here/fuzz/corpus/$target" "$seeds/$target" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "$target failed; the input is in $artifacts/, the whole log in $log" >&2
        exit 1
    fi
    echo "$target: ${seconds}s, $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") runs," \
        "corpus $(ls "$corpus/$target" | wc -l) inputs, peak $(sed -n 's/^stat::peak_rss_mb: *//p' "$log") MB"
done
echo "all fuzz targets ran clean"
