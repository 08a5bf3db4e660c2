#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The attacker's side of names_race_test.sh, run as an unprivileged user:
waits, spinning, until TRIGGER exists (quilmo-convert has begun renaming
the tree), then renames FROM to TO at once and, given LINK, puts a symbolic
link to LINK where FROM was. Prints "in time" when STILL (a name the run
renames last) was not renamed yet, so that the move came while quilmo-convert
was still at work.

    names_race_helper.py READY TRIGGER STILL FROM TO [LINK]

Creates READY once it is spinning.
"""
import os
import sys
import time


def main():
    ready, trigger, still, source, target = sys.argv[1:6]
    link = sys.argv[6] if len(sys.argv) > 6 else None
    open(ready, "w").close()
    give_up = time.monotonic() + 20
    while not os.path.lexists(trigger):
        if time.monotonic() > give_up:
            print("never triggered")
            return 1
    os.rename(source, target)
    if link is not None:
        os.symlink(link, source)
    print("in time" if os.path.lexists(still) else "late")
    return 0


if __name__ == "__main__":
    sys.exit(main())
