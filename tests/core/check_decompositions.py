#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the checked-in table of canonical decompositions against Python's
Unicode normaliser: every code page 1250 character whose NFD differs from
itself must be listed with its decomposition, and nothing else.

    check_decompositions.py TABLE.cpp   compare, exit 1 on a difference
    check_decompositions.py --print     print the table's rows
"""
import re
import sys
import unicodedata


def expected_rows():
    rows = []
    for byte in range(0x80, 0x100):
        try:
            character = bytes([byte]).decode("cp1250")
        except UnicodeDecodeError:
            continue  # undefined in the code page: a C1 control, never decomposed
        decomposed = unicodedata.normalize("NFD", character)
        if decomposed != character:
            rows.append((ord(character), decomposed, unicodedata.name(character).lower()))
    return sorted(rows)


def main():
    rows = expected_rows()
    if sys.argv[1:] == ["--print"]:
        for composed, decomposed, name in rows:
            print("    {0x%04X, u'%s', 0x%04X}, // %s" % (composed, decomposed[0], ord(decomposed[1]), name))
        return 0
    source = open(sys.argv[1], encoding="utf-8").read()
    listed = [
        (int(composed, 16), base + chr(int(mark, 16)))
        for composed, base, mark in re.findall(r"\{0x([0-9A-F]{4}), u'(.)', 0x([0-9A-F]{4})\}", source)
    ]
    wanted = [(composed, decomposed) for composed, decomposed, _ in rows]
    if listed != wanted:
        print("the table differs from unicodedata %s:" % unicodedata.unidata_version)
        for row in sorted(set(listed) ^ set(wanted)):
            print("  %s U+%04X -> %s" % ("missing" if row in wanted else "extra", row[0],
                                         " ".join("U+%04X" % ord(c) for c in row[1])))
        return 1
    if not re.search(r"std::array<CanonicalDecomposition, %d>" % len(wanted), source):
        print("the array's declared size is not %d" % len(wanted))
        return 1
    for composed, decomposed in wanted:
        assert unicodedata.normalize("NFC", decomposed) == chr(composed)
    print("%d decompositions agree with unicodedata %s" % (len(wanted), unicodedata.unidata_version))
    return 0


if __name__ == "__main__":
    sys.exit(main())
