#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program QUILMO_WINDOWS_PROGRAM under wine, with the arguments
# given: what the Linux scenarios' helpers (tests/gui/lib.sh) start.
exec /usr/lib/wine/wine64 "$QUILMO_WINDOWS_PROGRAM" "$@"
