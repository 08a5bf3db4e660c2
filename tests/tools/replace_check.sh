#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# quilmo-convert -i and -o where the replacement's rename differs by
# platform, run through an emulator (wine for the Windows build):
#   replace_check.sh WORK_DIR EMULATOR QUILMO_CONVERT
set -eu
mkdir -p "$1" && cd "$1"
rm -f in-place.txt in-place.txt.orig out.txt
printf '\304\215aj\r\n' >in-place.txt
printf 'old\n' >out.txt
"$2" "$3" -i.orig in-place.txt
printf 'caj\r\n' | cmp - in-place.txt
printf '\304\215aj\r\n' | cmp - in-place.txt.orig
"$2" "$3" -o out.txt in-place.txt.orig
printf 'caj\r\n' | cmp - out.txt
# A second run replaces the backup it left.
"$2" "$3" -i.orig in-place.txt
printf 'caj\r\n' | cmp - in-place.txt.orig
# Names with letters that no one ANSI code page holds (Č, ň beside š), as
# the Windows command line and file calls must pass them: wide throughout.
rm -f 'Čerešňa.txt' 'Čerešňa.txt.orig' 'Šťava.txt'
printf '\304\215aj\r\n' >'Čerešňa.txt'
LC_ALL=C.UTF-8 "$2" "$3" -i.orig 'Čerešňa.txt'
printf 'caj\r\n' | cmp - 'Čerešňa.txt'
printf '\304\215aj\r\n' | cmp - 'Čerešňa.txt.orig'
LC_ALL=C.UTF-8 "$2" "$3" -o 'Šťava.txt' 'Čerešňa.txt.orig'
printf 'caj\r\n' | cmp - 'Šťava.txt'
[ -z "$(ls -A | grep quilmo)" ]
