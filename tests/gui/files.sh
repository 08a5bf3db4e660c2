#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quilmo FILE: a UTF-8 file and its code page 1250 twin show the same text;
# a file that is not text gives the error box and an empty box.
. "$(dirname "$0")/lib.sh"
text=$'Žluťoučký kůň úpěl ďábelské ódy\nŠťastný nový rok'
printf '%s\n' "$text" >"$work/utf8.txt"
printf '%s\n' "$text" | iconv -f UTF-8 -t CP1250 >"$work/cp1250.txt"
head -c 4096 "$quilmo" >"$work/program.bin"

for file in utf8.txt cp1250.txt; do
    program_args=("$file")
    start_program
    expect "$file shows its text" "$text" "$(text_of_box)"
    exit_program
done

program_args=(program.bin)
start_program
answer_box Error Return
expect_empty_box "the box stays empty"
exit_program
finish
