#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every letter with a mark that code page 1250 holds goes, with
quilmo-convert --table central-european, to the letter its canonical
decomposition starts with (the stroke letters Ł, ł, Đ, đ, which have none,
to the letter without the stroke); every other character of the code page
stays as it is."""
import subprocess
import sys
import unicodedata

convert = sys.argv[1]
strokes = {"Ł": "L", "ł": "l", "Đ": "D", "đ": "d"}
characters = []
for byte in range(0x20, 0x100):
    try:
        characters.append(bytes([byte]).decode("cp1250"))
    except UnicodeDecodeError:
        pass
expected = []
for character in characters:
    base = unicodedata.normalize("NFD", character)[0]
    if character in strokes:
        expected.append(strokes[character])
    elif character.isalpha() and base != character and base.isascii():
        expected.append(base)
    else:
        expected.append(character)
text = "\n".join(characters) + "\n"
for encoding in ("utf-8", "cp1250"):
    result = subprocess.run([convert, "--table", "central-european", "--encoding", encoding.replace("utf-8", "utf-8")],
                            input=text.encode(encoding), capture_output=True, check=True)
    got = result.stdout.decode(encoding).split("\n")[:-1]
    wrong = [f"{c} -> {g} (expected {e})" for c, g, e in zip(characters, got, expected) if g != e]
    if wrong or len(got) != len(expected):
        print(f"{encoding}: " + "; ".join(wrong))
        sys.exit(1)
print(f"{len(characters)} characters, {sum(1 for c, e in zip(characters, expected) if c != e)} mapped")
