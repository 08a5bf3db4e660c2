#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Qt Test program under wine: WINE PROGRAM [ARGUMENT...]. There a Qt
# Test program writes nothing into a pipe, so its log goes to a file, shown
# once it ends; the program's exit status is the test's. Wine hands the
# program no QT_* variable: the platform goes on the command line.
wine=$1
shift
program=$1
shift
log=$(mktemp)
"$wine" "$program" ${QT_QPA_PLATFORM:+-platform "$QT_QPA_PLATFORM"} "$@" -o "$log,txt"
status=$?
cat "$log"
rm -f "$log"
exit $status
