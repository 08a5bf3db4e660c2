#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started as the installed desktop entry starts it: the window's class is the
# entry's StartupWMClass, and the settings go to ~/.config/quilmo, never to
# the start folder (the home folder).
. "$(dirname "$0")/lib.sh"
entry="$(dirname "$quilmo")/../share/applications/org.quilmo.Quilmo.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
expect "the entry's command" "quilmo --user-settings %F" "$exec_line"
read -r -a words <<<"$exec_line"
program_args=()
for word in "${words[@]:1}"; do [ "$word" = "%F" ] || program_args+=("$word"); done

export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
start_dir="$HOME"
start_program
wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
expect "WM_CLASS matches StartupWMClass" "$(sed -n 's/^StartupWMClass=//p' "$entry")" "$wm_class"
xdotool windowfocus --sync "$main" key alt+e
if editor=$(wait_for_window '^Characters editor$'); then
    add_pair_and_close "$editor" x y
else
    fail "Alt+E did not open the characters editor"
fi
exit_program
settings="$HOME/.config/quilmo/quilmo.ini"
expect "the added pair is in ~/.config/quilmo" "Count=47" "$(grep -a '^Count=' "$settings" 2>/dev/null | tr -d '\r')"
[ -e "$HOME/quilmo.ini" ] && fail "quilmo.ini was written in the start folder" || pass

# A second start reads the table from there: else its save would hold 46.
start_program
exit_program
expect "the next start read the same file" "Count=47" "$(grep -a '^Count=' "$settings" | tr -d '\r')"
finish
