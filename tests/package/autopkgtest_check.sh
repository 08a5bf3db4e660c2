#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the package's own tests (debian/tests) with autopkgtest on this
# machine against the built package, as a distribution's test farm would.
# Needs root: the package and the tests' dependencies are installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
deb="$(realpath "$1")"
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: autopkgtest installs the package, which needs root"
    exit 0
fi
dpkg-query -W -f='${Status}' autopkgtest 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends autopkgtest
status=0
autopkgtest --no-built-binaries "$deb" "$here" -- null || status=$?
# Whatever the tests did, the machine is left without the package.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quilmo >/dev/null 2>&1 || true
exit "$status"
