#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer in a fresh wine prefix: installed silently (/S) into
# Program Files with its Start-menu entry and its Apps & features entry
# (name, version, publisher), the installed program started and ended, then
# uninstalled silently, leaving neither files nor entry.
#   installer.sh SETUP.exe OUTPUT_FOLDER VERSION
if [ -z "${QUILMO_IN_XVFB:-}" ]; then
    export QUILMO_SETUP="$1" QUILMO_SETUP_VERSION="$3"
    set -- "$(dirname "$0")/wine_program.sh" "$2"
fi
. "$(dirname "$0")/lib.sh"
installed="$WINEPREFIX/drive_c/Program Files/Quilmo"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quilmo'
entry() { "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }

"$wine" "$QUILMO_SETUP" /S
expect "the installer ends with status 0" 0 "$?"
for file in quilmo.exe quilmo-convert.exe SLOVAK.DLL CZECH.DLL Qt6Widgets.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll imageformats/qgif.dll uninstall.exe; do
    [ -f "$installed/$file" ] && pass || fail "$file not installed"
done
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quilmo.lnk" ] && pass ||
    fail "no Start-menu entry"
expect "Apps & features shows the name" Quilmo "$(entry DisplayName)"
expect "Apps & features shows the version" "$QUILMO_SETUP_VERSION" "$(entry DisplayVersion)"
expect "Apps & features shows the publisher" Quilmo "$(entry Publisher)"

export QUILMO_WINDOWS_PROGRAM="$installed/quilmo.exe"
start_program
exit_program

# The uninstaller runs a copy of itself and returns at once: its work is
# done when the folder is gone.
"$wine" "$installed/uninstall.exe" /S
uninstalled() { [ ! -e "$installed" ] && [ -z "$(entry DisplayName)" ]; }
wait_until 60 uninstalled && pass || fail "the uninstaller left $(ls "$installed" 2>/dev/null | tr '\n' ' ')"
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quilmo.lnk" ] && pass ||
    fail "the Start-menu entry stayed"
finish
