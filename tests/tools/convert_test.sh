#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

printf '€ ß „quotes“ Привет 你好 😀 \xff\xc5 \xe2\x82 ľ\n' | "$convert" >"$work/out" 2>/dev/null
printf '€ ß „quotes“ Привет 你好 😀 \xff\xc5 \xe2\x82 l\n' >"$work/expected"
check "unmapped characters and invalid UTF-8 pass unchanged" "$work/expected" "$work/out"

# Files in order, one unreadable among them: reported, the others converted, status 1.
printf 'čaj\n' >"$work/a.txt"
printf 'ďateľ\n' >"$work/b.txt"
"$convert" "$work/a.txt" "$work/missing.txt" "$work" "$work/b.txt" >"$work/out" 2>"$work/err"
check_status "unreadable file gives status 1" 1 $?
printf 'caj\ndatel\n' >"$work/expected"
check "files around the unreadable ones still converted" "$work/expected" "$work/out"
if grep -q "missing.txt': No such file or directory" "$work/err" && grep -q "Is a directory" "$work/err"; then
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

# QUILMO_VECTOR forces an instruction set: a name that is none is refused,
# and every set the processor has converts as the scalar code does, letters
# at every offset of a block and split between blocks too.
QUILMO_VECTOR=avx3 "$convert" --version >"$work/out" 2>"$work/err"
check_status "an unknown QUILMO_VECTOR gives status 2" 2 $?
if [ ! -s "$work/out" ] && grep -q "QUILMO_VECTOR=avx3: unknown instruction set 'avx3'; this processor runs scalar" "$work/err"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1)); echo "FAIL: an unknown QUILMO_VECTOR is named and nothing converted: $(cat "$work/err")"
fi
for length in $(seq 0 70); do
    printf '%*s' "$length" '' | tr ' ' 'a'
    printf 'ľščťžýáíéúňôóďĺä ĽŠČŤŽÝÁÍÉÚŇÔÓĎĹÄ ŔŘÜĚŮŐÖŕřüěůőö € ł c\xcc\x8c \xc5 \xf0\x9f\x98\x80\n'
done >"$work/mixed"
for repeat in 1 2 3 4 5 6 7 8; do cat "$work/mixed" "$work/mixed"; done >"$work/mixed-long"
QUILMO_VECTOR=scalar "$convert" "$work/mixed-long" >"$work/expected" 2>/dev/null
paths=0
for path in ssse3 avx2 avx512; do
    QUILMO_VECTOR=$path "$convert" --version >/dev/null 2>&1 || continue
    paths=$((paths + 1))
    QUILMO_VECTOR=$path "$convert" "$work/mixed-long" >"$work/out" 2>/dev/null
    check "QUILMO_VECTOR=$path converts as the scalar code does" "$work/expected" "$work/out"
done
[ "$paths" -gt 0 ] || echo "note: no vector instruction set on this processor"

# A large regular file asked to be converted on several threads: the same
# bytes as one thread gives, as a pipe gives (read by one), on standard input
# too, and from where the descriptor stands.
for repeat in $(seq 64); do cat "$work/mixed-long"; done >"$work/mixed-large"
"$convert" --threads=1 "$work/mixed-large" >"$work/expected" 2>/dev/null
for threads in 2 3 4 16; do
    "$convert" --threads=$threads "$work/mixed-large" >"$work/out" 2>/dev/null
    check "--threads=$threads converts as one thread does" "$work/expected" "$work/out"
done
"$convert" --threads=4 <"$work/mixed-large" >"$work/out" 2>/dev/null
check "a large file on standard input converts as one thread does" "$work/expected" "$work/out"
cat "$work/mixed-large" | "$convert" 2>/dev/null | cat >"$work/out"
check "a pipe converts as a file does" "$work/expected" "$work/out"
{ head -c 5 >/dev/null; "$convert" --threads=4 2>/dev/null; } <"$work/mixed-large" >"$work/out"
tail -c +6 "$work/mixed-large" | "$convert" >"$work/expected" 2>/dev/null
check "a file on standard input is converted from where it stands" "$work/expected" "$work/out"
# Pipes are grown to 1 MiB (where the system allows that much), the output's
# and the input's: read to its end first, then asked (F_GETPIPE_SZ).
if [ "$(cat /proc/sys/fs/pipe-max-size 2>/dev/null || echo 0)" -ge 1048576 ]; then
    pipe_size='import fcntl, sys; sys.stdin.buffer.read(); print(fcntl.fcntl(0, 1032))'
    size=$("$convert" "$work/mixed" 2>/dev/null | python3 -c "$pipe_size")
    [ "$size" = 1048576 ] && passed=$((passed + 1)) ||
        { failed=$((failed + 1)); echo "FAIL: the output pipe holds $size bytes, not 1 MiB"; }
    size=$(python3 -c "import fcntl, os, sys, time
reader, writer = os.pipe()
if os.fork() == 0:
    os.dup2(reader, 0); os.close(writer)
    os.execv(sys.argv[1], [sys.argv[1]])
os.close(reader)
deadline = time.monotonic() + 30  # until the converter has started and grown it
while fcntl.fcntl(writer, 1032) < 1048576 and time.monotonic() < deadline:
    time.sleep(0.01)
print(fcntl.fcntl(writer, 1032))
os.close(writer); os.wait()" "$convert" 2>/dev/null)
    [ "$size" = 1048576 ] && passed=$((passed + 1)) ||
        { failed=$((failed + 1)); echo "FAIL: the input pipe holds $size bytes, not 1 MiB"; }
fi
"$convert" --threads=1 "$work/mixed-large" >"$work/expected" 2>/dev/null
cp "$work/mixed-large" "$work/in-place-large"
"$convert" -i "$work/in-place-large" 2>/dev/null
check "a large file converted in place" "$work/expected" "$work/in-place-large"

# Settings: a named file, quilmo.ini of the current directory, the defaults.
printf '[Main]\r\nCount=2\r\n[Find]\r\n0=a\r\n1=b\r\n[ReplaceWith]\r\n0=b\r\n1=c\r\n' >"$work/pairs.ini"
printf 'abc ž' | "$convert" --ini "$work/pairs.ini" >"$work/out"
printf 'ccc ž' >"$work/expected"
check "table of a named settings file" "$work/expected" "$work/out"
cp "$work/pairs.ini" "$work/quilmo.ini"
(cd "$work" && printf 'abc' | "$convert") >"$work/out"
printf 'ccc' >"$work/expected"
check "quilmo.ini of the current directory" "$work/expected" "$work/out"
# A broken quilmo.ini falls back to the defaults as the window's start-up
# does; one the user named is an error, and nothing is converted with a
# table that was not asked for.
printf '[Main]\r\nCount=-1\r\n' >"$work/broken.ini"
mkdir "$work/broken" && cp "$work/broken.ini" "$work/broken/quilmo.ini"
(cd "$work/broken" && printf 'abc ž' | "$convert") >"$work/out"
printf 'abc z' >"$work/expected"
check "a broken quilmo.ini falls back to the defaults" "$work/expected" "$work/out"
printf 'abc ž' | "$convert" --ini="$work/broken.ini" >"$work/out" 2>"$work/err"
check_status "a broken settings file named with --ini gives status 1" 1 $?
[ ! -s "$work/out" ] && grep -q "broken.ini': holds no pairs that can be read" "$work/err" &&
    passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: --ini broken.ini converts: $(cat "$work/err")"; }
"$convert" --ini "$work/none.ini" </dev/null >/dev/null 2>"$work/err"
check_status "a missing settings file named with --ini gives status 1" 1 $?
mkdir "$work/fifo" && mkfifo "$work/fifo/quilmo.ini"
(cd "$work/fifo" && printf 'ľ' | timeout 10 "$convert") >/dev/null 2>"$work/err"
check_status "a FIFO named quilmo.ini is refused at once, not waited on" 1 $?
printf "quilmo-convert: 'quilmo.ini': not a regular file\n" >"$work/expected"
check "a FIFO named quilmo.ini is named as no regular file" "$work/expected" "$work/err"

# A usage error: one line saying why, one pointing at --help, status 2.
for bad in "--encoding latin2" "--encoding" "--frobnicate" "--ini" "--ini=" "-o" "--output=" "--to" "--to cp1250" \
    "--in-place" "-i -" "-i.bak -o out in" "-x" "-rx" "--threads=0" "--threads=65" "--threads=two" "--threads" \
    "--table=nope"; do
    # shellcheck disable=SC2086
    "$convert" $bad </dev/null >/dev/null 2>"$work/err"
    check_status "bad arguments '$bad' give status 2" 2 $?
    if [ "$(wc -l <"$work/err")" -eq 2 ] && [ "$(tail -n 1 "$work/err")" = "Try 'quilmo-convert --help'." ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)); echo "FAIL: usage error '$bad' says: $(cat "$work/err")"
    fi
done
# Short options written together, as getopt takes them.
"$convert" -hv >"$work/out" 2>&1
check_status "-hv is -h -v: help" 0 $?
head -1 "$work/out" | grep -q '^Usage: quilmo-convert' && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: -hv prints: $(head -2 "$work/out")"; }
printf '\xc5\xbe\n' >"$work/group.txt"
"$convert" "-i.orig" "$work/group.txt" && "$convert" "-o$work/group.out" "$work/group.txt.orig"
printf 'z\n' >"$work/expected"
check "-i.orig and -oFILE take their values attached" "$work/expected" "$work/group.out"
# Help, the version and lists that cannot be written are a failure, as is a
# closed standard output or input, each said as it is.
for arguments in --help --version "--table help"; do
    # shellcheck disable=SC2086
    "$convert" $arguments >/dev/full 2>"$work/err"
    check_status "$arguments into /dev/full fails" 1 $?
    grep -qx "quilmo-convert: write error: No space left on device" "$work/err" && passed=$((passed + 1)) ||
        { failed=$((failed + 1)); echo "FAIL: $arguments into /dev/full says: $(cat "$work/err")"; }
done
"$convert" "$work/group.txt" >&- 2>"$work/err"
check_status "a closed standard output fails" 1 $?
printf 'quilmo-convert: standard output: Bad file descriptor\n' >"$work/expected"
check "a closed standard output is said to be one" "$work/expected" "$work/err"
"$convert" <&- 2>"$work/err"
printf 'quilmo-convert: standard input: Bad file descriptor\n' >"$work/expected"
check "a closed standard input is said to be one" "$work/expected" "$work/err"
# A line break or an escape typed into an option stays on the one line, escaped.
"$convert" "$(printf -- '--bad\nline\033[2J')" </dev/null >/dev/null 2>"$work/err"
printf '%s\n' "quilmo-convert: unknown option '--bad'\$'\\n''line'\$'\\033''[2J'" "Try 'quilmo-convert --help'." >"$work/expected"
check "control characters of a bad option are escaped" "$work/expected" "$work/err"
# A file's name is quoted as the shell would read it back, whatever it holds:
# controls, a right-to-left override, a byte that is not UTF-8.
"$convert" "$(printf 'no\033[31mred\nfile\xe2\x80\xae\xff')" </dev/null >/dev/null 2>"$work/err"
printf '%s\n' "quilmo-convert: 'no'\$'\\033''[31mred'\$'\\n''file'\$'\\342\\200\\256\\377': No such file or directory" >"$work/expected"
check "a missing file's name is quoted and escaped" "$work/expected" "$work/err"
"$convert" -i "$(printf 'gone\x9b')" 2>"$work/err"
printf '%s\n' "quilmo-convert: 'gone'\$'\\233': No such file or directory" >"$work/expected"
check "a name in place is quoted and escaped" "$work/expected" "$work/err"
"$convert" --help >"$work/out"
check_status "--help succeeds" 0 $?
"$convert" --version >"$work/version"
check_status "--version succeeds" 0 $?
head -1 "$work/version" | grep -qx 'quilmo-convert (Quilmo) [0-9.]*' && grep -q '^Copyright (C) [0-9]* ' "$work/version" &&
    grep -q '^License' "$work/version" && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: --version prints: $(cat "$work/version")"; }
# Long options shortened as getopt_long takes them; a start two options share is refused.
printf 'ž\xe8\n' | iconv -f UTF-8 -t CP1250 2>/dev/null >"$work/cp1250.txt" || printf '\x9e\xe8\n' >"$work/cp1250.txt"
"$convert" --enc cp1250 --out="$work/short" --rep "$work/cp1250.txt" 2>/dev/null
printf 'z?c\n' | tr -d '?' >"$work/expected"
check "--enc, --out= and --rep stand for their options" "$work/expected" "$work/short"
"$convert" --in "$work/a.txt" </dev/null >/dev/null 2>"$work/err"
check_status "an ambiguous start gives status 2" 2 $?
grep -q "option '--in' is ambiguous; possibilities: '--ini' '--in-place'" "$work/err" && passed=$((passed + 1)) ||
    { failed=$((failed + 1)); echo "FAIL: the ambiguous option's message: $(cat "$work/err")"; }
# --help and the man page name every option, the --opt=value forms included.
manual="$(dirname "$0")/../../data/quilmo-convert.1"
for option in --encoding= --to= --ini= -o --output= -i --in-place= --report --check --help --version; do
    pattern="$(printf '%s' "$option" | sed 's/-/\\\\-/g')"
    if grep -q -e "$option" "$work/out" && grep -q -e "$pattern" "$manual"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1)); echo "FAIL: --help or the man page lacks $option"
    fi
done

# Decomposed letters: c followed by U+030C COMBINING CARON is č.
printf 'c\xcc\x8cesky\n' | "$convert" >"$work/out"
printf 'cesky\n' >"$work/expected"
check "a decomposed letter converts" "$work/expected" "$work/out"

# --check: status 3 while anything outside ASCII is left, listed by --report.
printf '\xc5\x81\xc3\xb3d\xc5\xba\n' | "$convert" --check >/dev/null 2>"$work/err"
check_status "--check on what the table leaves outside ASCII" 3 $?
printf 'Lodz\n' | "$convert" --check >/dev/null 2>&1
check_status "--check on ASCII" 0 $?
printf 'a\n\xc5\x82 \xc5\x82\nb \xc5\x82 \xff\n' | LC_ALL=C.UTF-8 "$convert" --report >/dev/null 2>"$work/err"
check_status "--report alone does not change the status" 0 $?
grep -qx "$(printf '\xc5\x82 U+0142 \xc3\x973 (line 2)')" "$work/err" &&
    grep -qx "$(printf 'byte 0xFF (not UTF-8) \xc3\x971 (line 3)')" "$work/err" &&
    passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: --report lists: $(cat "$work/err")"; }
# A character that would drive the terminal or reorder the line is listed by
# its number alone.
printf 'a\xc2\x9bb\xe2\x80\xaec\n' | LC_ALL=C.UTF-8 "$convert" --report >/dev/null 2>"$work/err"
printf 'U+009B \xc3\x971 (line 1)\nU+202E \xc3\x971 (line 1)\n' >"$work/expected"
check "--report shows no control character" "$work/expected" "$work/err"
# A locale that is not UTF-8 gets a plain x for the count.
for locale in C POSIX; do
    printf '\xc5\x82\n' | env -u LC_CTYPE -u LANG LC_ALL=$locale "$convert" --report >/dev/null 2>"$work/err"
    grep -qx "$(printf '\xc5\x82 U+0142 x1 (line 1)')" "$work/err" && passed=$((passed + 1)) ||
        { failed=$((failed + 1)); echo "FAIL: --report in the $locale locale: $(cat "$work/err")"; }
done

# Input that looks like the other encoding: a warning, once; the output as it always was.
printf 'ab\xe8c\n' >"$work/cp1250-1.txt"
printf '\x9a\n' >"$work/cp1250-2.txt"
"$convert" "$work/cp1250-1.txt" "$work/cp1250-2.txt" >"$work/out" 2>"$work/err"
printf 'ab\xe8c\n\x9a\n' >"$work/expected"
check "invalid UTF-8 still passes unchanged" "$work/expected" "$work/out"
[ "$(grep -c 'not valid UTF-8 at byte 3; was it code page 1250? try --encoding cp1250' "$work/err")" -eq 1 ] &&
    [ "$(wc -l <"$work/err")" -eq 1 ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: warning once: $(cat "$work/err")"; }
printf '\xc4\x8daj\n' | "$convert" --encoding cp1250 >"$work/out" 2>"$work/err"
printf '\x41\x54aj\n' >"$work/expected" # 0xC4 is A with diaeresis, 0x8D T with caron
check "UTF-8 read as code page 1250 converts as before" "$work/expected" "$work/out"
grep -q 'looks like UTF-8' "$work/err" && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: no UTF-8 warning"; }

printf '\xe8aj \x80 \x9a\n' | "$convert" --encoding=cp1250 --to=utf-8 >"$work/out"
printf 'caj \xe2\x82\xac s\n' >"$work/expected"
check "--to utf-8 writes code page 1250 input as UTF-8" "$work/expected" "$work/out"

# -o: the file is replaced whole, and only when every input was converted.
printf 'old\n' >"$work/target"
chmod 640 "$work/target"
"$convert" -o "$work/target" "$work/a.txt" "$work/missing.txt" 2>/dev/null
check_status "-o with an unreadable input" 1 $?
printf 'old\n' >"$work/expected"
check "-o leaves the file as it was" "$work/expected" "$work/target"
"$convert" --output="$work/target" "$work/a.txt" "$work/b.txt"
printf 'caj\ndatel\n' >"$work/expected"
check "-o writes the file" "$work/expected" "$work/target"
[ "$(stat -c %a "$work/target")" = 640 ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: -o keeps the mode"; }
printf 'x' | "$convert" -o /dev/null
check_status "-o onto a device" 0 $?

# An input that is the output itself would be read on as it grows, until the
# disk is full: refused, the others converted, status 1.
printf 'čaj\n' >"$work/self"
timeout 20 "$convert" "$work/a.txt" "$work/self" "$work/b.txt" >>"$work/self" 2>"$work/err"
check_status "an input that is the output gives status 1" 1 $?
printf 'čaj\ncaj\ndatel\n' >"$work/expected"
check "an input that is the output is left out" "$work/expected" "$work/self"
printf "quilmo-convert: '%s': input file is output file\n" "$work/self" >"$work/expected"
check "an input that is the output is named" "$work/expected" "$work/err"
timeout 20 "$convert" <"$work/self" >>"$work/self" 2>/dev/null
check_status "standard input that is the output gives status 1" 1 $?

# -i: each file replaced whole, its mode kept; a file that fails is left as it was.
mkdir "$work/in-place"
printf 'čaj\n' >"$work/in-place/a"
printf 'ďateľ\n' >"$work/in-place/b"
chmod 600 "$work/in-place/b"
ln -s a "$work/in-place/link"
"$convert" -i.orig "$work/in-place/a" "$work/in-place/missing" "$work/in-place/link" "$work/in-place/b" 2>"$work/err"
check_status "-i with files that cannot be converted" 1 $?
cat "$work/in-place/a" "$work/in-place/b" >"$work/out"
printf 'caj\ndatel\n' >"$work/expected"
check "-i converts the others" "$work/expected" "$work/out"
cat "$work/in-place/a.orig" "$work/in-place/b.orig" >"$work/out"
printf 'čaj\nďateľ\n' >"$work/expected"
check "-iSUFFIX keeps the originals" "$work/expected" "$work/out"
[ "$(stat -c %a "$work/in-place/b")" = 600 ] && [ -L "$work/in-place/link" ] && grep -q "link': is a symbolic link" "$work/err" &&
    passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: -i keeps the mode and the link: $(cat "$work/err")"; }
[ "$(find "$work/in-place" -name '.*quilmo-*' | wc -l)" -eq 0 ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: -i leaves temporary files"; }

# -i where writing fails: a file size limit ends the writes (with an error
# while SIGXFSZ is ignored, with the process's death while it is not); a tiny
# tmpfs is a full disk, and remounted read-only a read-only folder. Every
# file must stay whole.
{ printf 'ž'; head -c 300000 /dev/zero | tr '\0' 'a'; } >"$work/large"
for xfsz in ignored fatal; do
    cp "$work/large" "$work/limited"
    # shellcheck disable=SC2016
    sh -c '[ "$1" = ignored ] && trap "" XFSZ; ulimit -f 100; "$2" -i "$3"' sh "$xfsz" "$convert" "$work/limited" \
        2>/dev/null
    [ $? -ne 0 ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: -i past the size limit ($xfsz) succeeded"; }
    check "-i past the size limit ($xfsz SIGXFSZ) leaves the file whole" "$work/large" "$work/limited"
done
if unshare -rm true 2>/dev/null; then
    # shellcheck disable=SC2016
    unshare -rm sh -c '
        mkdir -p "$1/full" "$1/ro" && mount -t tmpfs -o size=512k tmpfs "$1/full" && mount -t tmpfs tmpfs "$1/ro" || exit 9
        cp "$2" "$1/full/large" && printf "\304\215aj\n" >"$1/full/small" || exit 9
        cp "$1/full/small" "$1/ro/small" && cp "$2" "$1/ro/large" && mount -o remount,ro "$1/ro" || exit 9
        "$3" -i "$1/full/large" "$1/full/small" 2>"$1/err-full"; echo $? >"$1/status-full"
        "$3" -i "$1/ro/large" "$1/ro/small" 2>"$1/err-ro"; echo $? >"$1/status-ro"
        cmp -s "$2" "$1/full/large" && cmp -s "$2" "$1/ro/large" && [ "$(cat "$1/full/small")" = caj ] &&
            [ "$(cat "$1/ro/small")" = "čaj" ] && [ -z "$(ls -A "$1/full" | grep quilmo)" ] || exit 8
    ' sh "$work" "$work/large" "$convert"
    case $? in
    0) passed=$((passed + 1)) ;;
    9) echo "SKIP: cannot mount a tmpfs here" ;;
    *) failed=$((failed + 1)); echo "FAIL: -i on a full disk or a read-only folder: $(cat "$work/err-full" "$work/err-ro" 2>/dev/null)" ;;
    esac
    [ "$(cat "$work/status-full" 2>/dev/null)" = 1 ] && [ "$(cat "$work/status-ro" 2>/dev/null)" = 1 ] &&
        passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: -i on a full disk or read-only folder gives status 1"; }
else
    echo "SKIP: no user namespaces for the full-disk and read-only checks"
fi

# -o names that stand for an open descriptor are written through it, never
# resolved to the file behind it and replaced.
mkdir "$work/descriptors" # run in a folder of its own: a "-" made there is no harm
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1 -; do
    printf 'log\n' >"$work/log"
    (cd "$work/descriptors" && "$convert" -o "$name" "$work/a.txt" >>"$work/log")
    printf 'log\ncaj\n' >"$work/expected"
    check "-o $name appends to the log standard output goes to" "$work/expected" "$work/log"
done
[ -z "$(ls -A "$work/descriptors")" ] && passed=$((passed + 1)) ||
    { failed=$((failed + 1)); echo "FAIL: -o - or a descriptor's name made a file: $(ls -A "$work/descriptors")"; }
ln -sf /dev/stdout "$work/to-stdout"
printf 'log\n' >"$work/log"
"$convert" -o "$work/to-stdout" "$work/a.txt" >>"$work/log"
printf 'log\ncaj\n' >"$work/expected"
check "-o through a link to /dev/stdout appends too" "$work/expected" "$work/log"

# -i on a FIFO (or any file that is not a regular one) is refused at once;
# the files after it are still converted.
mkfifo "$work/in-place/fifo"
printf 'čaj\n' >"$work/in-place/after"
timeout 10 "$convert" -i "$work/in-place/fifo" "$work/in-place/after" 2>"$work/err"
check_status "-i on a FIFO gives status 1, not a hang" 1 $?
printf 'caj\n' >"$work/expected"
check "-i goes on past a FIFO" "$work/expected" "$work/in-place/after"
grep -q "fifo': not a regular file" "$work/err" && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: -i names the FIFO: $(cat "$work/err")"; }

# Names as long as the folder takes: the temporary file's name is short.
long="$work/$(printf 'ž%.0s' $(seq 1 126))"
printf 'čaj\n' >"$long"
"$convert" -i "$long" && "$convert" -o "$long.o" "$long" 2>"$work/err"
check_status "-i and -o on a 252-byte name" 0 $?
printf 'caj\n' >"$work/expected"
check "-o onto a 254-byte name" "$work/expected" "$long.o"
check "-i on a 252-byte name" "$work/expected" "$long"
rm -f "$long" "$long.o"

# Nothing is left beside the target by a process killed while writing.
{ printf 'ž'; head -c 30000000 /dev/zero | tr '\0' 'a'; } >"$work/in-place/huge"
left=0
for delay in 0.01 0.05 0.1 0.2; do
    "$convert" -i "$work/in-place/huge" &
    sleep "$delay"
    kill -9 $! 2>/dev/null
    wait $! 2>/dev/null
    left=$((left + $(find "$work/in-place" -name '.*quilmo*' | wc -l)))
done
[ "$left" -eq 0 ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: a killed -i left $left files"; }
cp "$work/large" "$work/in-place/limited"
sh -c 'ulimit -f 100; "$1" -i "$2"' sh "$convert" "$work/in-place/limited" 2>/dev/null
[ "$(find "$work/in-place" -name '.*quilmo*' | wc -l)" -eq 0 ] && passed=$((passed + 1)) ||
    { failed=$((failed + 1)); echo "FAIL: -i past the size limit leaves a file"; }

# Owner, group, set-ID bits, access control list and extended attributes
# survive -i and -o. Only root can hand a file to another user.
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: not root: the owner and set-user-ID checks need root"
elif ! command -v setfacl >/dev/null || ! command -v setfattr >/dev/null; then
    echo "SKIP: setfacl and setfattr are missing (packages acl and attr)"
else
    chmod 755 "$work" && mkdir "$work/owned" && chmod 777 "$work/owned"
    printf 'čaj\n' >"$work/owned/tool"
    cp "$work/owned/tool" "$work/owned/target"
    chown 65534:65534 "$work/owned/tool" "$work/owned/target" && chmod 4755 "$work/owned/tool" && chmod 2640 "$work/owned/target"
    attributes() { # file: what must survive, on one line
        printf '%s %s ' "$(stat -c '%a %u:%g' "$1")" "$(getfacl -cp "$1" 2>/dev/null | tr '\n' ,)"
        getfattr -d --absolute-names "$1" 2>/dev/null | grep -v '^#' | tr '\n' ,
    }
    setfacl -m u:12345:rw,g::- "$work/owned/target" && setfattr -n user.origin -v quilmo "$work/owned/target"
    before_tool="$(attributes "$work/owned/tool")"
    before_target="$(attributes "$work/owned/target")"
    "$convert" -i "$work/owned/tool" && "$convert" -o "$work/owned/target" "$work/a.txt"
    check_status "-i and -o as root on another user's files" 0 $?
    [ "$(attributes "$work/owned/tool")" = "$before_tool" ] && passed=$((passed + 1)) ||
        { failed=$((failed + 1)); echo "FAIL: -i keeps 4755 nobody: $(attributes "$work/owned/tool"), was $before_tool"; }
    [ "$(attributes "$work/owned/target")" = "$before_target" ] && passed=$((passed + 1)) ||
        { failed=$((failed + 1)); echo "FAIL: -o keeps owner, ACL and attributes: $(attributes "$work/owned/target"), was $before_target"; }
    # Someone who cannot give the file back to its owner takes it over: the
    # set-ID bits go, and the user is told.
    printf 'čaj\n' >"$work/owned/root-tool"
    chmod 6755 "$work/owned/root-tool"
    setpriv --reuid=65534 --regid=65534 --clear-groups "$convert" -i "$work/owned/root-tool" 2>"$work/err"
    check_status "-i on a root-owned set-ID file by another user" 0 $?
    [ "$(stat -c '%a %u' "$work/owned/root-tool")" = "755 65534" ] && grep -q 'owner and group not kept.*set-user-ID and set-group-ID bits dropped' "$work/err" &&
        passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: set-ID bits dropped and said: $(stat -c '%a %u' "$work/owned/root-tool") $(cat "$work/err")"; }
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
