#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quilmo-convert --names -r run by root on a tree another user owns, while
# that user moves the tree's folders away under it: nothing outside the tree
# it was given is ever renamed. Two moves, each raced RUNS times (default 100,
# QUILMO_RACE_RUNS), each once the walk has begun renaming:
#  - the operand's parent folder swapped for a symbolic link to a folder of
#    root's that holds an entry of the operand's name;
#  - a folder deep in the tree, far above the deepest (the ones the walk
#    keeps open), moved into the attacker's folder inside a folder of root's:
#    going back up by ".." leads from there into root's folder.
# Needs root (the attacker is user 65534); skipped (status 77) otherwise.
# Ends with "N passed, N failed".
set -u
convert="$1"
helper="$(cd "$(dirname "$0")" && pwd)/names_race_helper.py"
runs="${QUILMO_RACE_RUNS:-100}"
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || [ ! -x /usr/bin/python3 ]; then
    echo "skipped: the race needs root, setpriv and /usr/bin/python3 to run an attacker beside root"
    exit 77
fi
as_attacker() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }

# A world-writable sticky folder, as /tmp is. The attacker owns it: then
# fs.protected_symlinks, where it is on, still lets root follow his links.
sticky="$work/sticky"
mkdir "$sticky"
chown 65534:65534 "$sticky"
chmod 1777 "$sticky"
# Root's folders, each with an entry the walk must never reach.
victim="$work/victim"
mkdir "$victim"
touch "$victim/ž"
above="$work/above"
mkdir "$above" "$above/att"
touch "$above/ž"
chown 65534:65534 "$above/att"

# 1000 files to rename in folder $1: the attacker's cue comes with the
# first, so the walk is still busy when he strikes.
make_files() { as_attacker sh -c 'seq -f "$1/č%04g" 0 999 | xargs -d "\n" touch' sh "$1"; }

start_attacker() { # trigger still from to [link]
    rm -f "$sticky/ready"
    as_attacker /usr/bin/python3 "$helper" "$sticky/ready" "$@" >"$work/helper.out" 2>"$work/helper.err" &
    attacker=$!
    while [ ! -e "$sticky/ready" ] && kill -0 "$attacker" 2>/dev/null; do sleep 0.01; done
}
# The attacker's own failure ends the test: the race would show nothing.
wait_attacker() {
    wait "$attacker" && return
    echo "FAIL: the attacker failed: $(cat "$work/helper.out" "$work/helper.err")"
    exit 1
}

untouched() { [ -e "$1/ž" ] && [ ! -e "$1/z" ]; }

# The operand's parent swapped for a link into root's folder.
outside=0
in_time=0
for _ in $(seq "$runs"); do
    as_attacker mkdir -p "$sticky/u/ž"
    make_files "$sticky/u/ž"
    start_attacker "$sticky/u/ž/c0000" "$sticky/u.old/ž/č0999" "$sticky/u" "$sticky/u.old" "$victim"
    "$convert" --names -r "$sticky/u/ž" 2>>"$work/err"
    wait_attacker
    grep -q "in time" "$work/helper.out" && in_time=$((in_time + 1))
    if ! untouched "$victim"; then
        outside=$((outside + 1))
        rm -f "$victim/z"
        touch "$victim/ž"
    fi
    rm -rf "$sticky/u" "$sticky/u.old"
done
echo "parent swapped for a link: $runs runs, in time in $in_time, renamed outside the tree in $outside"
same_zero() { [ "$2" -eq 0 ] && pass || fail "$1: $2 of $runs runs"; }
same_zero "a swapped parent folder makes it rename outside the tree" "$outside"
[ "$in_time" -gt 0 ] && pass || fail "the swap never came while the walk was at work: the race showed nothing"

# A folder at level 5 of 120 moved into the attacker's folder in root's.
chain="$sticky/u/ž$(printf '/ž%.0s' $(seq 120))"
moved="$sticky/u/ž$(printf '/ž%.0s' $(seq 5))"
still="$above/att/ž$(printf '/ž%.0s' $(seq 115))/č0999"
outside=0
in_time=0
caught=0
for _ in $(seq "$runs"); do
    as_attacker mkdir -p "$chain"
    make_files "$chain"
    start_attacker "$chain/c0000" "$still" "$moved" "$above/att/ž"
    "$convert" --names -r "$sticky/u/ž" 2>"$work/err"
    wait_attacker
    grep -q "in time" "$work/helper.out" && in_time=$((in_time + 1))
    grep -q "was moved" "$work/err" && caught=$((caught + 1))
    if ! untouched "$above"; then
        outside=$((outside + 1))
        rm -f "$above/z"
        touch "$above/ž"
    fi
    rm -rf "$sticky/u" "$above/att/"*
done
echo "deep folder moved away: $runs runs, in time in $in_time, reported in $caught, renamed outside the tree in $outside"
same_zero "a folder moved out of the tree makes it rename outside the tree" "$outside"
[ "$in_time" -gt 0 ] && pass || fail "the move never came while the walk was at work: the race showed nothing"
[ "$caught" -ge "$in_time" ] && pass || fail "a move in time is reported: $caught of $in_time"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
