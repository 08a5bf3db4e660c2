#!/usr/bin/env bash
# End-to-end checks of quilmo-convert: what it prints, its exit status, and
# that it streams sequences split between blocks. Ends with "N passed, N failed".
set -u
convert="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

check() { # name, expected file, actual file
    if cmp -s "$2" "$3"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $1"
        echo "  expected: $(od -An -c "$2" | head -3)"
        echo "  actual:   $(od -An -c "$3" | head -3)"
    fi
}

check_status() { # name, expected, actual
    if [ "$2" -eq "$3" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1: status $3, expected $2"; fi
}

printf 'Šťastný nový rok, Žluťoučký kůň\n' | "$convert" >"$work/out"
printf 'Stastny novy rok, Zlutoucky kun\n' >"$work/expected"
check "UTF-8 sample sentence" "$work/expected" "$work/out"

printf 'Šťastný nový rok, Žluťoučký kůň\n' | iconv -f UTF-8 -t CP1250 | "$convert" --encoding cp1250 >"$work/out"
printf 'Stastny novy rok, Zlutoucky kun\n' >"$work/expected"
check "code page 1250 sample" "$work/expected" "$work/out"

# Every byte that is no default Find passes code page 1250 mode unchanged.
printf '\x80\x81\xa0\xbf\xff\x00\r\n' | "$convert" --encoding=CP1250 >"$work/out"
printf '\x80\x81\xa0\xbf\xff\x00\r\n' >"$work/expected"
check "code page 1250 unmapped bytes" "$work/expected" "$work/out"

printf '€ ß „quotes“ Привет 你好 😀 \xff\xc5 \xe2\x82 ľ\n' | "$convert" >"$work/out"
printf '€ ß „quotes“ Привет 你好 😀 \xff\xc5 \xe2\x82 l\n' >"$work/expected"
check "unmapped characters and invalid UTF-8 pass unchanged" "$work/expected" "$work/out"

# Files in order, one unreadable among them: reported, the others converted, status 1.
printf 'čaj\n' >"$work/a.txt"
printf 'ďateľ\n' >"$work/b.txt"
"$convert" "$work/a.txt" "$work/missing.txt" "$work" "$work/b.txt" >"$work/out" 2>"$work/err"
check_status "unreadable file gives status 1" 1 $?
printf 'caj\ndatel\n' >"$work/expected"
check "files around the unreadable ones still converted" "$work/expected" "$work/out"
if grep -q "missing.txt: No such file or directory" "$work/err" && grep -q "Is a directory" "$work/err"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)); echo "FAIL: error names the file and the reason: $(cat "$work/err")"
fi

printf 'ň' | "$convert" - >"$work/out"
printf 'n' >"$work/expected"
check "dash reads standard input" "$work/expected" "$work/out"

# 3-byte lines straddle the 1 MiB blocks, splitting two-byte letters.
{ printf 'a'; yes 'ž' | head -n 800000; } >"$work/big"
{ printf 'a'; yes 'z' | head -n 800000; } >"$work/expected"
"$convert" "$work/big" >"$work/out"
check "letters split between blocks" "$work/expected" "$work/out"

# Settings: a named file, quilmo.ini of the current directory, the defaults.
printf '[Main]\r\nCount=2\r\n[Find]\r\n0=a\r\n1=b\r\n[ReplaceWith]\r\n0=b\r\n1=c\r\n' >"$work/pairs.ini"
printf 'abc ž' | "$convert" --ini "$work/pairs.ini" >"$work/out"
printf 'ccc ž' >"$work/expected"
check "table of a named settings file" "$work/expected" "$work/out"
cp "$work/pairs.ini" "$work/quilmo.ini"
(cd "$work" && printf 'abc' | "$convert") >"$work/out"
printf 'ccc' >"$work/expected"
check "quilmo.ini of the current directory" "$work/expected" "$work/out"
printf '[Main]\r\nCount=-1\r\n' >"$work/broken.ini"
printf 'abc ž' | "$convert" --ini="$work/broken.ini" >"$work/out"
printf 'abc z' >"$work/expected"
check "a broken settings file falls back to the defaults" "$work/expected" "$work/out"
"$convert" --ini "$work/none.ini" </dev/null >/dev/null 2>"$work/err"
check_status "a missing settings file named with --ini gives status 1" 1 $?

for bad in "--encoding latin2" "--encoding" "--frobnicate" "--ini"; do
    # shellcheck disable=SC2086
    "$convert" $bad </dev/null >/dev/null 2>"$work/err"
    check_status "bad arguments '$bad' give status 2" 2 $?
done
"$convert" --help >"$work/out"
check_status "--help succeeds" 0 $?
grep -q "Usage: quilmo-convert" "$work/out" && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: --help prints usage"; }

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
