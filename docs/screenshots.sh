#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the user guide's screenshots: the main window, the characters editor,
# the language dialog and About, in English, Slovak and Czech, from the
# installed program.   docs/screenshots.sh PREFIX
set -eu
prefix="$(cd "$1" && pwd)"
docs="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${QUILMO_IN_XVFB:-}" ]; then
    # -noreset: the server must outlive the program between two starts.
    QUILMO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

wait_for() {
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
shoot() { # window id, file
    sleep 0.5
    import -window root -crop "$(xdotool getwindowgeometry --shell "$1" | awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}/^X/{x=$2}/^Y/{y=$2}END{print w"x"h"+"x"+"y}')" +repage "$2"
}

for language in en sk cs; do
    case $language in
    en) module="$prefix/bin/quilmo" ;;
    sk) module=SLOVAK.DLL ;;
    cs) module=CZECH.DLL ;;
    esac
    printf '[Main]\r\nCount=46\r\nLanguage=%s\r\n' "$module" >quilmo.ini
    # The pairs themselves come from the defaults: the file has none.
    "$prefix/bin/quilmo" &
    pid=$!
    main=$(wait_for Tamborel)
    xdotool windowfocus --sync "$main"
    printf 'Šťastný nový rok, Žluťoučký kůň!\nPříliš žluťoučký kůň úpěl ďábelské ódy.\n' | xclip -selection clipboard >/dev/null 2>&1
    xdotool key ctrl+v alt+c
    shoot "$main" "$docs/main-window-$language.png"
    # Each dialog opens centred over the main window: its area shows both.
    xdotool key alt+e
    sleep 0.8
    shoot "$main" "$docs/characters-editor-$language.png"
    xdotool key Return
    sleep 0.5
    xdotool windowfocus --sync "$main" key alt+l
    sleep 0.8
    shoot "$main" "$docs/language-dialog-$language.png"
    xdotool key Return
    sleep 0.8
    # The tool bar's About button: the menus' access letters differ by language.
    xdotool mousemove --window "$main" 157 42 click 1
    sleep 0.8
    shoot "$main" "$docs/about-$language.png"
    xdotool key Escape
    sleep 0.3
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done

# The README's picture: the window with its title bar, so a window manager
# draws one (openbox, installed by scripts/dev.sh test).
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
printf 'Šťastný nový rok, Žluťoučký kůň úpěl ďábelské ódy.\nĽúbim ťa, Ďuro! Mäso, Ôsmy, Ŕ, ŕ.\n' >letter.txt
rm -f quilmo.ini
"$prefix/bin/quilmo" letter.txt &
pid=$!
main=$(wait_for Tamborel)
xdotool windowfocus --sync "$main" key alt+c
xdotool mousemove 1000 740
sleep 0.5
import -frame -window "$main" "$docs/main-window.png"
kill "$pid" "$wm"
wait "$pid" 2>/dev/null || true
