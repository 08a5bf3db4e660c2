// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellQuoting.h"

#include <gtest/gtest.h>

#include <string>

// The expected texts are what `ls --quoting-style=shell-escape-always` prints
// in a UTF-8 locale, but for the bidirectional controls, which ls leaves raw.
TEST(ShellQuoting, QuotesNamesAsTheShellReadsThemBack)
{
    // The literals in the table are split after some escapes because a hex escape takes in every
    // hex digit that follows: in "\xFFbyte" the b would become part of the number.
    struct Case
    {
        const char* name;
        std::string text;
        std::string shown;
    };
    // Single quotes are the normal form, and an apostrophe alone switches to double quotes. Beside
    // a dollar that would let the shell expand it, so the apostrophe is written outside the quotes
    // with a backslash. Bytes not shown as text go into $'' in octal, 0x1B as \033, and neighbours
    // share one such group. A name that starts with one gets an empty pair of quotes first.
    const Case cases[] = {
        {"plain", "plain", "'plain'"},
        {"empty", "", "''"},
        {"letters and a space", "\xC5\xBElt\xC3\xBD k\xC5\xAF\xC5\x88",
         "'\xC5\xBElt\xC3\xBD k\xC5\xAF\xC5\x88'"},
        {"shell characters", "x$y `z` \\ !", "'x$y `z` \\ !'"},
        {"an apostrophe alone", "it's", "\"it's\""},
        {"an apostrophe beside a dollar", "it's$x", "'it'\\''s$x'"},
        {"escape and line break", "no\x1B[31mred\nfile", "'no'$'\\033''[31mred'$'\\n''file'"},
        {"escapes in a row", "two\x1B\x1Bx", "'two'$'\\033\\033''x'"},
        {"tab", "tab\there", "'tab'$'\\t''here'"},
        {"ends in an escape", "bad\xFF", "'bad'$'\\377'"},
        {"starts with an escape", "\x7Fx", "''$'\\177''x'"},
        {"invalid byte",
         "bad\xFF"
         "byte",
         "'bad'$'\\377''byte'"},
        {"sequence cut short",
         "\xC5"
         "a",
         "''$'\\305''a'"},
        {"C1 control",
         "a\xC2\x9B"
         "b",
         "'a'$'\\302\\233''b'"},
        {"line separator", "ls\xE2\x80\xA8sep", "'ls'$'\\342\\200\\250''sep'"},
        {"right-to-left override",
         "bidi\xE2\x80\xAE"
         "evil",
         "'bidi'$'\\342\\200\\256''evil'"},
        {"isolate", "\xE2\x81\xA6x", "''$'\\342\\201\\246''x'"},
        {"apostrophe and control", "it's\n", "'it'\\''s'$'\\n'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quilmo::shellQuoted(c.text), c.shown) << c.name;
}
