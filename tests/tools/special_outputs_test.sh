#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quilmo-convert's named outputs, -o FILE and --write-ini FILE, on devices,
# descriptors, FIFOs and links: each is written as a shell's redirection
# would write it, and none is ever replaced by a regular file. Run as root in
# a private mount namespace over a scratch /dev, so that a fault can only
# replace the scratch devices, never the machine's. Ends with
# "N passed, N failed".
set -u
convert="$1"
if [ "${QUILMO_IN_NAMESPACE:-}" != 1 ]; then
    if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
        echo "needs root and unshare -m; not run"
        exit 0
    fi
    exec unshare -m env QUILMO_IN_NAMESPACE=1 bash "$0" "$@"
fi
mount --make-rprivate / && mount -t tmpfs scratch-dev /dev || exit 1
mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/full c 1 7 || exit 1
ln -s /proc/self/fd/0 /dev/stdin && ln -s /proc/self/fd/1 /dev/stdout && ln -s /proc/self/fd/2 /dev/stderr
ln -s /proc/self/fd /dev/fd
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0
failed=0
check() { # name, condition...
    local name="$1"
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name"; fi
}
is_device() { [ -c "$1" ] && [ ! -L "$1" ]; }

printf '\xc4\xbe\n' >in.txt
for option in -o --write-ini; do
    run() { # output, then redirections are the caller's
        if [ "$option" = -o ]; then timeout 10 "$convert" in.txt -o "$1"; else timeout 10 "$convert" --write-ini "$1"; fi
    }
    expected_out() { if [ "$option" = -o ]; then printf 'l\n'; else "$convert" --write-ini=/proc/self/fd/1; fi; }

    run /dev/null >/dev/null 2>err
    check "$option /dev/null succeeds" [ $? = 0 ]
    check "$option /dev/null leaves the device" is_device /dev/null

    run /dev/full 2>err
    check "$option /dev/full fails with status 1" [ $? = 1 ]
    check "$option /dev/full says why" grep -q "No space left on device" err
    check "$option /dev/full leaves the device" is_device /dev/full

    for name in /dev/stdout - /dev/fd/1; do
        echo log >out.log
        run "$name" >>out.log 2>err
        check "$option $name succeeds" [ $? = 0 ]
        check "$option $name writes standard output in place" \
            cmp -s out.log <(echo log && expected_out)
    done
    check "$option /dev/stdout leaves the link" [ -L /dev/stdout ]
    check "$option - makes no file named -" [ ! -e ./- ]

    rm -f fifo && mkfifo fifo
    # Bounded: a FIFO replaced by a regular file would leave its reader waiting.
    timeout 10 cat fifo >from-fifo &
    run fifo 2>err
    check "$option FIFO succeeds" [ $? = 0 ]
    wait
    check "$option FIFO is written" cmp -s from-fifo <(expected_out)
    check "$option FIFO stays a FIFO" [ -p fifo ]

    rm -f target link && echo old >target && ln -s target link
    run link 2>err
    check "$option through a link succeeds" [ $? = 0 ]
    check "$option through a link keeps the link" [ -L link ]
    check "$option through a link replaces the file it names" cmp -s target <(expected_out)
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
