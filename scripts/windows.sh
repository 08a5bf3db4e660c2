#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program for 64-bit Windows, cross-built here with mingw-w64 and tested
# under wine (`scripts/dev.sh windows` runs this after installing packages):
#   1. Qt's qtbase 6.4.2 from Debian's source package, with only what the
#      window needs, built once into a cache folder named after its version
#      and options (QUILMO_CACHE_DIR, default ~/.cache/quilmo);
#   2. libzip from Debian's source package, cached the same way;
#   3. the project (window, converter, tests) in build-windows-gui/, its
#      tests run under wine;
#   4. a folder that runs as it is, a portable zip and an NSIS installer.
# Debian's sources are fetched through an apt configuration of our own in the
# cache folder: the system's own package lists stay as they are.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILMO_WINDOWS_BUILD_DIR:-${QUILMO_BUILD_DIR:-$here/build}-windows-gui}"
cache="${QUILMO_CACHE_DIR:-$HOME/.cache/quilmo}"
# At most 8: the machine this is built on is shared.
jobs="${QUILMO_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}"
toolchain="$here/cmake/mingw-w64.cmake"
triple=x86_64-w64-mingw32

# The source of the very versions installed here: Qt's host tools (moc, rcc)
# must be those of the Qt they build for.
qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
libzip_version="$(dpkg-query -W -f='${source:Version}' libzip-dev)"

# Only what the window, its tests and the converter need. The offscreen
# platform (the widget tests run on it) exists only with FreeType, so Qt's
# own copy is built; GIF is a plugin in Qt 6 (the About picture is one).
# Debian's source lacks the tablet library (tabletevent off); OpenGL and
# Direct2D off each need their dependants off too.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_fontconfig=OFF
    -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=ON -DFEATURE_ico=ON
    -DFEATURE_tabletevent=OFF -DFEATURE_sql_sqlite=OFF
)

# A short hash of everything that makes a build differ: a change of any
# option or of the compiler gets a folder of its own.
options_hash() { # words...
    { printf '%s\n' "$@"; "$triple-g++-posix" --version | head -1; } | sha256sum | cut -c1-12
}

qt_prefix="$cache/qt-${qt_version%%+*}-mingw-$(options_hash "$qt_version" "${qt_options[@]}")"

# apt-get with a source list of Debian's deb-src lines in the cache folder.
private_apt() { # apt-get arguments...
    local apt="$cache/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    if [ ! -f "$apt/sources.list" ]; then
        local keys=/usr/share/keyrings/debian-archive-keyring.gpg
        printf 'deb-src [signed-by=%s] http://deb.debian.org/debian bookworm main\n' "$keys" >"$apt/sources.list"
        printf 'deb-src [signed-by=%s] http://deb.debian.org/debian-security bookworm-security main\n' "$keys" \
            >>"$apt/sources.list"
    fi
    apt-get -q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" "$@"
}

# Unpacks Debian's source package NAME=VERSION into DIR (patches applied).
fetch_source() { # name version dir
    local downloads="$cache/sources"
    mkdir -p "$downloads"
    if [ ! -f "$downloads/${1}_${2#*:}.dsc" ]; then
        [ -n "$(ls -A "$cache/apt/lists" 2>/dev/null | grep -v partial)" ] || private_apt update -qq
        (cd "$downloads" && private_apt source --download-only "$1=$2")
    fi
    rm -rf "$3"
    mkdir -p "$(dirname "$3")"
    dpkg-source -x "$downloads/${1}_${2#*:}.dsc" "$3" >/dev/null
}

build_qt() {
    if [ -f "$qt_prefix/.complete" ]; then
        echo "Qt for Windows: $qt_prefix (cached)"
        return 0
    fi
    echo "Building Qt for Windows into $qt_prefix"
    local work="$cache/work/qtbase"
    fetch_source qt6-base "$qt_version" "$work/source"
    rm -rf "$qt_prefix" "$work/build"
    cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQUILMO_MINGW_SHARED_RUNTIME=ON \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${qt_options[@]}" >"$work/configure.log"
    cmake --build "$work/build" --parallel "$jobs"
    cmake --install "$work/build" >/dev/null
    rm -rf "$work"
    rmdir "$cache/work" 2>/dev/null || true
    touch "$qt_prefix/.complete"
}

# Static, with zlib's static library (libz-mingw-w64-dev): no DLL more to ship.
libzip_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
    -DENABLE_WINDOWS_CRYPTO=OFF -DZLIB_LIBRARY=/usr/$triple/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triple/include
)
libzip_prefix="$cache/libzip-${libzip_version%%-*}-mingw-$(options_hash "$libzip_version" "${libzip_options[@]}")"

build_libzip() {
    if [ -f "$libzip_prefix/.complete" ]; then
        echo "libzip for Windows: $libzip_prefix (cached)"
        return 0
    fi
    echo "Building libzip for Windows into $libzip_prefix"
    local work="$cache/work/libzip"
    fetch_source libzip "$libzip_version" "$work/source"
    rm -rf "$libzip_prefix" "$work/build"
    cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$libzip_prefix" "${libzip_options[@]}" >"$work/configure.log"
    cmake --build "$work/build" --parallel "$jobs" >/dev/null
    cmake --install "$work/build" >/dev/null
    rm -rf "$work"
    rmdir "$cache/work" 2>/dev/null || true
    touch "$libzip_prefix/.complete"
}

# The build host's picture renderer: Qt Svg is there, not in the Windows Qt.
build_host_renderer() {
    cmake -S "$here" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILMO_TESTS=OFF >/dev/null
    cmake --build "$build/host" --parallel "$jobs" --target quilmo-render-icon >/dev/null
}

build_project() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILMO_TESTS=ON \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DQUILMO_MINGW_SHARED_RUNTIME=ON \
        -DCMAKE_PREFIX_PATH="$libzip_prefix" -DQUILMO_PICTURE_RENDERER="$build/host/bin/quilmo-render-icon" \
        -DQUILMO_WINDOWS_QT="$qt_prefix" >/dev/null
    cmake --build "$build" --parallel "$jobs"
}

version="$(sed -n 's/^project(Quilmo VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
dist="$build/quilmo-$version-x64"

# The folder that runs as it is, the portable zip of it, and the installer.
package() {
    rm -rf "$dist" "$dist.zip" "$dist-setup.exe"
    cmake --install "$build" --prefix "$dist" >/dev/null
    # Qt's and the compiler's DLLs come with their symbols: 60 MB of 80.
    find "$dist" \( -name '*.dll' -o -name '*.exe' \) ! -name '*.DLL' -exec "$triple-strip" --strip-unneeded {} +
    (cd "$build" && zip -qr9 "$dist.zip" "$(basename "$dist")")
    makensis -V2 -DVERSION="$version" -DSOURCE="$dist" -DOUTPUT="$dist-setup.exe" \
        -DSIZE_KB="$(du -sk "$dist" | cut -f1)" "$here/data/windows/quilmo.nsi"
    ls -l "$dist.zip" "$dist-setup.exe"
}

# Every test under wine, in a wine prefix of the build's own (made first:
# tests started together would each begin making it). The offscreen
# platform the widget tests use reads its fonts from Qt's lib/fonts (wine
# passes on no QT_QPA_FONTDIR): Debian's DejaVu and Noto fonts are linked there.
run_tests() {
    mkdir -p "$qt_prefix/lib/fonts"
    ln -sf /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/noto/NotoSans-*.ttf "$qt_prefix/lib/fonts/"
    export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
    [ -d "$WINEPREFIX" ] || /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    (cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs")
}

case "${1:-all}" in
all)
    build_qt
    build_libzip
    build_host_renderer
    build_project
    package
    run_tests
    ;;
project)
    build_qt
    build_libzip
    build_host_renderer
    build_project
    ;;
qt) build_qt ;;
libzip) build_libzip ;;
package) package ;;
test) run_tests ;;
*)
    echo "usage: scripts/windows.sh [all|qt|libzip|project|package|test]" >&2
    exit 2
    ;;
esac
