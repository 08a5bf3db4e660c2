#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Decomposed letters through quilmo-convert, checked against Python's Unicode
normaliser: a character followed by a combining mark whose NFC composition
is a letter of the default table becomes that letter's replacement; every
other character is the table's image of itself, and nothing else changes.

    check_decomposed.py QUILMO_CONVERT
"""
import os
import random
import subprocess
import sys
import tempfile
import unicodedata

FIND = "ľščťžýáíéúňôóďĺäĽŠČŤŽÝÁÍÉÚŇÔÓĎĹÄŔŘÜĚŮŐÖŕřüěůőö"
REPLACE_WITH = "lsctzyaieunoodlaLSCTZYAIEUNOODLARRUEUOOrrueuoo"
TABLE = dict(zip(FIND, REPLACE_WITH))
BLOCK = 128 * 1024  # quilmo-convert's read size


def reference(text):
    out = []
    i = 0
    while i < len(text):
        composed = unicodedata.normalize("NFC", text[i:i + 2])
        if len(text) - i >= 2 and len(composed) == 1 and composed in TABLE:
            out.append(TABLE[composed])
            i += 2
        else:
            out.append(TABLE.get(text[i], text[i]))
            i += 1
    return "".join(out)


def cases():
    yield "".join(unicodedata.normalize("NFD", letter) for letter in FIND)
    yield "c\u030Cesky"
    yield "Z\u030Clut\u030Couc\u030Cky\u0301 ku\u030An\u030C"
    yield "g\u030C c\u0327 e\u0328 ł\u0301 1\u030C \u030C\u030C"  # compose outside the table, or not at all
    yield "\u030Ccesky"  # a mark at the start of a line
    yield "c\u030C\u0301 u\u0308\u0304 \u010D\u0301 c\u0323\u030C"  # more than one mark
    yield "e\u0301\U0001F600 \u0430\u0301 n\u0303"  # emoji after, Cyrillic base, tilde
    marks = [chr(m) for m in range(0x300, 0x370)]
    alphabet = list("acdeilnorstuyzACDEILNORSTUYZ ") + marks * 2 + list(FIND[:8]) + ["ł", "\U0001F600", "€"]
    generator = random.Random(1250)
    for _ in range(200):
        yield "".join(generator.choice(alphabet) for _ in range(generator.randrange(1, 40)))


def main():
    convert = os.path.abspath(sys.argv[1])
    failures = 0
    with tempfile.TemporaryDirectory() as work:  # no quilmo.ini here: the default table
        lines = list(cases())
        text = "\n".join(lines)
        result = subprocess.run([convert], input=text.encode(), capture_output=True, cwd=work, check=True)
        got = result.stdout.decode().split("\n")
        for line, output in zip(lines, got):
            if output != reference(line):
                failures += 1
                print("FAIL: %r gave %r, the normaliser says %r" % (line, output, reference(line)))
        if len(got) != len(lines):
            failures += 1
            print("FAIL: %d lines out for %d in" % (len(got), len(lines)))
        # A sequence across the boundary of two reads, at every offset around it.
        for shift in range(-4, 3):
            text = "x" * (BLOCK + shift) + "Z\u030Clut\u030Couc\u030Cky\u0301 c\u030C"
            path = os.path.join(work, "boundary.txt")
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
            output = subprocess.run([convert, path], capture_output=True, cwd=work, check=True).stdout.decode()
            if output != reference(text):
                failures += 1
                print("FAIL: sequence %d bytes from the block boundary: ...%r" % (shift, output[-20:]))
    print("decomposed letters: %d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
