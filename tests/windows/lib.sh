# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the Windows scenarios: tests/gui/lib.sh's helpers (Xvfb, a
# scratch folder, xdotool), and a wine prefix of the scenario's own in that
# folder, made before anything starts: a program started in a prefix that
# wine still has to set up for the display may take longer than the helpers
# wait for its window.
. "$(dirname "${BASH_SOURCE[0]}")/../gui/lib.sh"
wine=/usr/lib/wine/wine64
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
"$wine" wineboot --init >/dev/null 2>&1
# The prefix goes with the folder, its wine server first.
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null; stop_program; rm -rf "$work"' EXIT
