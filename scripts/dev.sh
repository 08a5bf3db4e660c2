#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One entry point for people and CI: installs what the build needs on Debian 12,
# configures, builds, and then starts the program or runs every test.
#   scripts/dev.sh run    set up what the program needs, build it, start it
#   scripts/dev.sh test   set up everything, build, run every test through CTest
#   scripts/dev.sh bench  set up, build, run the benchmarks
#   scripts/dev.sh fuzz [SECONDS]  set up, build the fuzz targets with clang,
#                         run each for SECONDS (default 10)
#   scripts/dev.sh package  set up, build the Debian package quilmo_*.deb in
#                         build-package/ (tests as dh_auto_test runs them), lintian it
#   scripts/dev.sh windows  set up, cross-build Qt (cached), the program and its
#                         tests for 64-bit Windows, package it (zip, installer)
#                         and test it under wine (scripts/windows.sh)
#   scripts/dev.sh format        clang-format every C++ file of the tree
#   scripts/dev.sh format-check  fail, listing them, if any file is not formatted
# `test` also runs the suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-asan/, and the threaded converter built
# with ThreadSanitizer, in build-tsan/ (QUILMO_SANITIZE=0 skips both).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILMO_BUILD_DIR:-$here/build}"

# What building and running the program needs: `run` installs only these.
run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
    # The window on a Wayland desktop.
    qt6-wayland
    libzip-dev fonts-dejavu-core libxcb1-dev
    # The resource modules are packed with zip.
    zip
    # Debian 12's CMake package of libzip names these three tools and fails
    # to load without them.
    zipcmp zipmerge ziptool
)
# The rest, for the tests, the benchmarks, the fuzzing and the Windows build.
test_packages=(
    libgtest-dev libbenchmark-dev qt6-image-formats-plugins python3 acl attr time
    clang libclang-rt-14-dev
    xvfb xauth xdotool xclip x11-utils imagemagick openbox fonts-noto-core fonts-noto-color-emoji fonts-wqy-microhei
    dbus at-spi2-core python3-pyatspi
    desktop-file-utils appstream clang-format hyperfine
    g++-mingw-w64-x86-64-posix wine64
)
# The Windows program: Debian's sources unpacked, zlib, the installer.
windows_packages=(dpkg-dev libz-mingw-w64-dev nsis zip x11-xkb-utils)

# What building the Debian package needs beyond the run packages (its
# Build-Depends are those and libgtest-dev, python3).
package_packages=(debhelper dpkg-dev fakeroot lintian libgtest-dev python3)

install_missing_packages() { # package...
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() { # tests ON|OFF, benchmarks ON|OFF
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QUILMO_BUILD_TYPE:-Release}" \
        -DQUILMO_TESTS="$1" -DQUILMO_BENCHMARKS="${2:-OFF}" >/dev/null
}

configure_and_build() { # benchmarks ON|OFF
    configure ON "${1:-OFF}"
    cmake --build "$build" --parallel "$(nproc)"
}

# The Qt-free core and quilmo-convert, cross-built for Windows and tested
# under wine: proof that they stay portable.
windows_core_check() {
    local cross="$build-windows"
    cmake -S "$here" -B "$cross" -G Ninja -DQUILMO_CORE_ONLY=ON \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" >/dev/null
    cmake --build "$cross" --parallel "$(nproc)"
    (cd "$cross" && WINEDEBUG=-all WINEPREFIX="$cross/wineprefix" ctest --output-on-failure --timeout 600)
}

# The whole suite again, instrumented: a memory error, undefined behaviour or a
# leak of ours ends the program with a failing status, so its test fails.
# Leaks that system libraries keep until exit are listed in cmake/lsan.supp.
sanitized_test() {
    local asan_build="${QUILMO_ASAN_BUILD_DIR:-$here/build-asan}"
    cmake -S "$here" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILMO_SANITIZE=ON >/dev/null
    cmake --build "$asan_build" --parallel "$(nproc)"
    (cd "$asan_build" &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$here/cmake/lsan.supp:print_suppressions=0" \
        ctest --output-on-failure --timeout 600 -j "$(nproc)")
}

# Writes MiB mebibytes of text for the threaded converter, in ENCODING (utf-8
# or cp1250): Slovak and Czech words, characters the table leaves, stray
# bytes, and runs of letters longer than a thread's block, so that every way
# the threads cut the text is met.
threads_input() { # file MiB encoding
    python3 - "$@" <<'PY'
import random, sys
path, mebibytes, encoding = sys.argv[1], int(sys.argv[2]), sys.argv[3]
words = "Šťastný nový rok, Žluťoučký kůň úpěl ďábelské ódy; log 2027 € ŕ\n".split(" ")
pieces = [w.encode(encoding) for w in words] + [b"\xff"]
random.seed(7)
chunk = bytearray()
while len(chunk) < 1 << 20:
    chunk += random.choice(pieces) + b" "
chunk += "č".encode(encoding) * 40000
with open(path, "wb") as out:
    for _ in range(mebibytes):
        out.write(chunk)
PY
}

# Runs the instrumented converter, which must end with STATUS; else shows
# what it wrote to standard error (for status 66, the data race).
tsan_run() { # status command...
    local want="$1" log got=0
    shift
    log="$(mktemp)"
    "$@" 2>"$log" || got=$?
    if [ "$got" != "$want" ]; then
        cat "$log" >&2
        echo "$*: status $got, not $want (66: a data race)" >&2
    fi
    rm -f "$log"
    [ "$got" = "$want" ]
}

# One file through the instrumented converter on THREADS threads: --check to
# /dev/null, which finds the characters the table leaves (status 3), and
# --report to a file, which must hold what one thread wrote.
tsan_conversions() { # convert work encoding threads
    local options=(--encoding="$3" --threads="$4")
    tsan_run 3 "$1" "${options[@]}" --check "$2/in" >/dev/null &&
        tsan_run 0 "$1" "${options[@]}" --report -o "$2/out-$4" "$2/in" &&
        cmp "$2/one" "$2/out-$4"
}

# quilmo-convert and its threads' tests built with ThreadSanitizer, in
# build-tsan/ (the two targets only): the tests, then conversions of a large
# file on 2 to 16 threads at once. The first data race ends the program
# with status 66, which fails this. Needs the converter of the main build,
# for what one thread writes.
thread_sanitized_test() {
    local tsan_build="${QUILMO_TSAN_BUILD_DIR:-$here/build-tsan}" work encoding threads pids failed=0
    cmake -S "$here" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILMO_CORE_ONLY=ON \
        -DQUILMO_SANITIZE_THREAD=ON >/dev/null
    cmake --build "$tsan_build" --parallel "$(nproc)" --target quilmo-convert converter_tests
    export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
    "$tsan_build/bin/converter_tests" --gtest_brief=1
    work="$tsan_build/conversions"
    mkdir -p "$work"
    for encoding in utf-8 cp1250; do
        threads_input "$work/in" 20 "$encoding"
        "$build/bin/quilmo-convert" --encoding="$encoding" --threads=1 "$work/in" >"$work/one" 2>/dev/null
        pids=()
        for threads in 2 3 4 8 16; do
            tsan_conversions "$tsan_build/bin/quilmo-convert" "$work" "$encoding" "$threads" &
            pids+=($!)
        done
        for pid in "${pids[@]}"; do
            wait "$pid" || failed=1
        done
    done
    rm -rf "$work"
    return "$failed"
}

# Every C++ source and header the project keeps (not the build trees).
cpp_files() {
    git -C "$here" ls-files -z -- '*.cpp' '*.h'
}

case "${1:-}" in
run)
    install_missing_packages "${run_packages[@]}"
    configure OFF OFF
    # The icons too: `cmake --install` after `run` installs them.
    cmake --build "$build" --parallel "$(nproc)" --target quilmo quilmo-convert slovak_module czech_module quilmo_icons
    shift
    if [ -x "$build/bin/quilmo" ]; then
        exec "$build/bin/quilmo" "$@"
    fi
    printf 'Šťastný nový rok, Žluťoučký kůň\n' | "$build/bin/quilmo-convert"
    ;;
test)
    install_missing_packages "${run_packages[@]}" "${test_packages[@]}"
    configure_and_build
    (cd "$build" && ctest --output-on-failure --timeout 600 -j "$(nproc)")
    [ "${QUILMO_SANITIZE:-1}" = 0 ] || sanitized_test
    [ "${QUILMO_SANITIZE:-1}" = 0 ] || thread_sanitized_test
    windows_core_check
    ;;
fuzz)
    install_missing_packages "${run_packages[@]}" "${test_packages[@]}"
    fuzz_build="${QUILMO_FUZZ_BUILD_DIR:-$here/build-fuzz}"
    cmake -S "$here" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DQUILMO_FUZZ=ON -DQUILMO_SANITIZE=ON >/dev/null
    cmake --build "$fuzz_build" --parallel "$(nproc)" --target fuzz_settings fuzz_convert fuzz_module fuzz_design \
        fuzz_texts fuzz_settings_large fuzz_editor fuzz_text_file fuzz_convert_options fuzz_in_place
    "$here/fuzz/run_short.sh" "$fuzz_build" "${2:-10}"
    ;;
bench)
    install_missing_packages "${run_packages[@]}" "${test_packages[@]}"
    configure_and_build ON
    shift
    "$here/bench/run_benchmarks.sh" "$build" "$@"
    ;;
package)
    install_missing_packages "${run_packages[@]}" "${package_packages[@]}"
    # Built from a copy of the tree's files (committed or not, build output
    # left out): dpkg-buildpackage writes the package beside the source
    # folder and leaves its build tree in it.
    out="${QUILMO_PACKAGE_DIR:-$here/build-package}"
    version="$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)"
    rm -rf "$out"
    mkdir -p "$out/quilmo-$version"
    (cd "$here" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
        tar --null -T - -cf -) | tar -xf - -C "$out/quilmo-$version"
    (cd "$out/quilmo-$version" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}" \
        dpkg-buildpackage -us -uc -b)
    lintian --fail-on error --info "$out"/quilmo_"$version"_*.changes
    ls -l "$out"/*.deb
    ;;
windows)
    install_missing_packages "${run_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
    QUILMO_BUILD_DIR="$build" bash "$here/scripts/windows.sh" all
    ;;
format)
    install_missing_packages clang-format
    (cd "$here" && cpp_files | xargs -0 clang-format -i)
    ;;
format-check)
    install_missing_packages clang-format
    (cd "$here" && cpp_files | xargs -0 clang-format --dry-run --Werror)
    ;;
*)
    echo "usage: scripts/dev.sh run|test|bench|fuzz [SECONDS]|package|windows|format|format-check" >&2
    exit 2
    ;;
esac
