#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built package with apt-get, as a user would, checks what it
# put on the system and that both programs run from it, then purges it and
# checks that nothing of it is left. Needs root; ends with "N passed, N failed".
set -u
deb="$(realpath "$1")"
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 0
fi

# What it depends on are run-time libraries, never a build tool or a -dev package.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6svg6 libzip4 fonts-dejavu-core; do
    [[ $depends == *"$library"* ]] && pass || fail "Depends lacks $library: $depends"
done
# Without the Wayland platform plugin the window cannot start on a desktop
# that has only Wayland.
[[ "$(dpkg-deb -f "$deb" Recommends)" == *qt6-wayland* ]] && pass || fail "Recommends lacks qt6-wayland"
[[ $depends != *-dev* && $depends != *cmake* ]] && pass || fail "Depends names a build package: $depends"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null 2>&1 && pass || fail "apt-get install failed"
files="$(dpkg -L quilmo 2>/dev/null)"
for path in /usr/bin/quilmo /usr/bin/quilmo-convert /usr/share/quilmo/SLOVAK.DLL /usr/share/quilmo/CZECH.DLL \
    /usr/share/doc/quilmo/USER_GUIDE.md.gz /usr/share/doc/quilmo/copyright /usr/share/man/man1/quilmo.1.gz \
    /usr/share/applications/org.quilmo.Quilmo.desktop /usr/share/icons/hicolor/48x48/apps/org.quilmo.Quilmo.png \
    /usr/share/bash-completion/completions/quilmo-convert /usr/share/zsh/vendor-completions/_quilmo-convert; do
    [ -e "$path" ] && pass || fail "$path is not installed"
done
for program in /usr/bin/quilmo /usr/bin/quilmo-convert; do
    ! readelf -d "$program" 2>/dev/null | grep -q -E 'RUNPATH|RPATH' && pass || fail "$program carries a run path"
done
[ "$(printf 'Žluťoučký kůň\n' | /usr/bin/quilmo-convert)" = "Zlutoucky kun" ] && pass || fail "the installed quilmo-convert"
/usr/bin/quilmo --version | head -1 | grep -qx 'quilmo (Quilmo) [0-9.]*' && pass || fail "quilmo --version"
# The window starts from the installed tree, with the installed modules, and
# keeps running until it is ended.
if command -v xvfb-run >/dev/null; then
    scratch="$(mktemp -d)"
    (cd "$scratch" && timeout 5 xvfb-run -a /usr/bin/quilmo >/dev/null 2>&1)
    [ $? -eq 124 ] && pass || fail "the installed quilmo did not keep running"
    rm -rf "$scratch"
fi

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quilmo >/dev/null 2>&1 && pass || fail "apt-get purge failed"
left=()
while IFS= read -r path; do
    [ -z "$path" ] || [ "$path" = /. ] && continue
    # Folders the package shares with others (/usr/bin) stay; its own go.
    if [ -d "$path" ]; then
        case "$path" in /usr/share/quilmo | /usr/share/doc/quilmo) [ -e "$path" ] && left+=("$path") ;; esac
    elif [ -e "$path" ] || [ -L "$path" ]; then
        left+=("$path")
    fi
done <<<"$files"
[ ${#left[@]} -eq 0 ] && pass || fail "purge left: ${left[*]}"
dpkg-query -W -f='${Status}' quilmo 2>/dev/null | grep -q installed && fail "dpkg still lists quilmo" || pass

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
