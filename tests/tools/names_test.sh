#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quilmo-convert --names on a folder tree: renames with -r, shows with -n,
# never replaces (a clash is reported and left, status 1), renames links
# without following them, reads names without any UTF-8 letter as code page
# 1250, never hides a name, and reports what a read-only folder refuses.
# Ends with "N passed, N failed".
set -u
convert="$1"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }
same() { # name, expected, actual
    if [ "$2" = "$3" ]; then pass; else fail "$1"; echo "  expected: $2"; echo "  actual:   $3"; fi
}
listing() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' '); }

# The tree: a clash (kůň.txt beside kun.txt), a folder inside a folder to
# rename, a link to a folder, a name in code page 1250 (è is č there) and
# a plain name that stays.
make_tree() {
    rm -rf "$work/t"
    mkdir -p "$work/t/Šťastný/Žluťoučký"
    touch "$work/t/Šťastný/kůň.txt" "$work/t/Šťastný/kun.txt" "$work/t/Šťastný/Žluťoučký/ďábel" \
        "$work/t/$(printf 'n\xe8me.txt')" "$work/t/plain"
    ln -s "Šťastný" "$work/t/odkaz-š"
}

make_tree
before="$(listing "$work/t")"
"$convert" --names -rn "$work/t" >"$work/out" 2>"$work/err"
same "-n exits 1 for the clash it finds" 1 $?
same "-n renames nothing" "$before" "$(listing "$work/t")"
same "-n shows each rename" 5 "$(grep -c '^would rename ' "$work/out")"
grep -q "kun.txt' exists; it would be left" "$work/err" && pass || fail "-n reports the clash: $(cat "$work/err")"

"$convert" --names -r -v "$work/t" >"$work/out" 2>"$work/err"
same "a clash gives status 1" 1 $?
same "-r renames children before their folders, links as links" \
    "./Stastny ./Stastny/Zlutoucky ./Stastny/Zlutoucky/dabel ./Stastny/kun.txt ./Stastny/kůň.txt ./ncme.txt ./odkaz-s ./plain " \
    "$(listing "$work/t")"
same "the link still points where it did" "Šťastný" "$(readlink "$work/t/odkaz-s")"
same "-v prints a line a rename" 5 "$(grep -c '^renamed ' "$work/out")"
grep -q "ncme.txt' (the name read as code page 1250)" "$work/out" && pass || fail "a name read as code page 1250 says so"
grep -q "kun.txt' exists; left as it is" "$work/err" && pass || fail "the clash is reported: $(cat "$work/err")"

# Without -r only the names given are renamed; a second run finds nothing to do.
make_tree
"$convert" --names "$work/t/Šťastný" "$work/t/odkaz-š" 2>"$work/err"
same "without -r, status 0" 0 $?
same "without -r only the operands" \
    "./Stastny ./Stastny/kun.txt ./Stastny/kůň.txt ./Stastny/Žluťoučký ./Stastny/Žluťoučký/ďábel ./n$(printf '\xe8')me.txt ./odkaz-s ./plain " \
    "$(listing "$work/t")"
"$convert" --names "$work/t/Stastny" "$work/t/plain"
same "nothing to rename is no error" 0 $?

# A UTF-8 name with one bad byte is still UTF-8: its letters are converted
# and the bad byte kept as it is.
rm -rf "$work/u" && mkdir "$work/u"
touch "$work/u/$(printf 'žltý\xff.txt')"
"$convert" --names -r -v "$work/u" >"$work/out"
same "a UTF-8 name with a bad byte is converted as UTF-8" "./$(printf 'zlty\xff.txt') " "$(listing "$work/u")"
grep -q "code page 1250" "$work/out" && fail "and without the code page note: $(cat "$work/out")" || pass

# A table that maps ľ to "." would hide ľa as .a: that one is left.
printf '[Main]\r\nCount=1\r\n[Find]\r\n0=\xbe\r\n[ReplaceWith]\r\n0=.\r\n' >"$work/dot.ini"
rm -rf "$work/h" && mkdir "$work/h"
touch "$work/h/ľa" "$work/h/aľ"
"$convert" --ini "$work/dot.ini" --names "$work/h/ľa" "$work/h/aľ" 2>"$work/err"
same "a name that would be hidden gives status 1" 1 $?
same "a name that would be hidden is left, the rest renamed" "./a. ./ľa " "$(listing "$work/h")"
grep -q "ľa': would be renamed to '.a', which would hide it; left as it is" "$work/err" && pass ||
    fail "the hidden name is reported: $(cat "$work/err")"

# A read-only folder: its entries can't be renamed; reported, the rest done.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
else
    as_user() { "$@"; }
fi
rm -rf "$work/r" && mkdir -p "$work/r/zámok" "$work/r/voľné"
touch "$work/r/zámok/čaj" "$work/r/voľné/čaj"
chmod 555 "$work/r/zámok"
chmod 777 "$work/r" "$work/r/voľné"
chmod 755 "$work"
as_user "$convert" --names -r "$work/r" 2>"$work/err"
same "a refused rename gives status 1" 1 $?
grep -q "zámok/čaj': Permission denied" "$work/err" && pass || fail "the refusal is reported: $(cat "$work/err")"
[ -e "$work/r/volne/caj" ] && [ -e "$work/r/zamok/čaj" ] && pass || fail "the rest renamed: $(listing "$work/r")"

# Usage errors.
"$convert" -r "$work/t" 2>/dev/null
same "-r without --names is a usage error" 2 $?
"$convert" --names 2>/dev/null
same "--names without files is a usage error" 2 $?
"$convert" --names -i "$work/t" 2>/dev/null
same "--names with -i is a usage error" 2 $?

# Tables by name.
same "central-european strips the neighbours' letters" "Arvizturo Lodz Stefanesti" \
    "$(printf 'Árvíztűrő Łódź Ştefăneşti\n' | "$convert" --table central-european)"
same "sk-cs is the default table" "Arviztűro Łodź" "$(printf 'Árvíztűrő Łódź\n' | "$convert" --table=sk-cs)"
"$convert" --table help | grep -q '^central-european ' && pass || fail "--table help lists the tables"
"$convert" --table nosuch </dev/null 2>/dev/null
same "an unknown table is a usage error" 2 $?
"$convert" --ini "$work/x.ini" --table sk-cs </dev/null 2>/dev/null
same "--ini and --table together is a usage error" 2 $?

# --write-ini writes the table in use for the window, keeping the language;
# --add-pairs puts a settings file's pairs after the table's.
printf '[Main]\r\nLanguage=SLOVAK.DLL\r\n' >"$work/quilmo.ini"
"$convert" --table central-european --write-ini "$work/quilmo.ini"
same "--write-ini exits 0" 0 $?
grep -q '^Count=80' "$work/quilmo.ini" && grep -q '^Language=SLOVAK.DLL' "$work/quilmo.ini" && pass ||
    fail "--write-ini writes 80 pairs and keeps the language: $(head -3 "$work/quilmo.ini")"
same "the written file converts as the table" "Arvizturo" "$(printf 'Árvíztűrő\n' | "$convert" --ini "$work/quilmo.ini")"
printf '[Main]\r\nCount=1\r\n[Find]\r\n0=\xfb\r\n[ReplaceWith]\r\n0=u\r\n' >"$work/extra.ini"
same "--add-pairs adds to the default table" "Arvizturo" "$(printf 'Árvíztűrő\n' | "$convert" --add-pairs "$work/extra.ini")"
"$convert" --add-pairs "$work/missing.ini" </dev/null 2>/dev/null
same "--add-pairs of a missing file fails" 1 $?
printf 'not a settings file\n' >"$work/bad.ini"
"$convert" --add-pairs "$work/bad.ini" </dev/null 2>"$work/err"
same "--add-pairs of a file without pairs fails" 1 $?
grep -q "holds no pairs" "$work/err" && pass || fail "and says so: $(cat "$work/err")"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
