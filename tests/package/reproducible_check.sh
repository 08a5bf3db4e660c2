#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package a second time, as another builder would — in
# another folder, another time zone, under another umask and locale — and
# compares it byte for byte with the first build's packages, in the folder
# given. Ends with "N passed, N failed".
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
first="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
second="$scratch/another/folder"
mkdir -p "$second"
passed=0
failed=0
(umask 0002 && TZ=Asia/Tokyo LC_ALL=C LANG=C QUILMO_PACKAGE_DIR="$second" \
    DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" bash "$here/scripts/dev.sh" package) >"$second.log" 2>&1 ||
    { echo "FAIL: the second build failed:"; tail -20 "$second.log"; exit 1; }
for deb in "$first"/*.deb; do
    other="$second/$(basename "$deb")"
    if cmp -s "$deb" "$other"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $(basename "$deb") differs between the two builds; its files:"
        diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$other") | head -20
        mkdir -p "$second.a" "$second.b"
        dpkg-deb -x "$deb" "$second.a" && dpkg-deb -x "$other" "$second.b"
        diff -r "$second.a" "$second.b" | head -20
        # What differs inside each file that does: its printable strings.
        diff -rq "$second.a" "$second.b" 2>/dev/null | sed -n 's/^Files \(.*\) and \(.*\) differ$/\1 \2/p' |
            while read -r a b; do
                echo "-- $(basename "$a"): $(cmp -l "$a" "$b" | wc -l) bytes differ; strings:"
                diff <(strings -n 8 "$a") <(strings -n 8 "$b") | head -10
            done
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
