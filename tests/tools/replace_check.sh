#!/bin/sh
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
[ -z "$(ls -A | grep quilmo)" ]
