// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>

// Feeds byte strings to the validator in two pieces, cut at every position, and expects the same
// verdict wherever the cut falls. The whole string then goes to looksLikeUtf8.
TEST(Utf8Validator, TellsUtf8FromOtherBytesWhereverTheInputIsCut)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool valid;
        bool multiByte;
    };
    const Case cases[] = {
        {"empty", "", true, false},
        {"ASCII", "Count=46\r\n", true, false},
        {"two, three and four bytes", "\xC4\xBE \xE2\x82\xAC \xF0\x9F\x98\x80", true, true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, true},
        {"code page 1250 letters", "0=\xBE\r\n1=\x9A", false, true},
        {"cp1250 pair that happens to be UTF-8 then one that is not", "\xC5\xA1\xE8", false, true},
        {"cut off at the end", "ok \xC5", false, true},
        {"lone continuation", "\x80", false, true},
        {"overlong two bytes", "\xC0\xAF", false, true},
        {"overlong three bytes", "\xE0\x9F\xBF", false, true},
        {"surrogate", "\xED\xA0\x80", false, true},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, true},
        {"lead never valid", "\xF5\x80\x80\x80", false, true},
    };
    for (const Case& c : cases) {
        // The first and last cuts feed an empty piece, which must change nothing; others split a
        // character between two calls.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            quilmo::Utf8Validator validator;
            validator.feed(std::string_view(c.bytes).substr(0, cut));
            validator.feed(std::string_view(c.bytes).substr(cut));
            validator.finish();
            EXPECT_EQ(validator.isValid(), c.valid) << c.name << ", cut at " << cut;
            // The multi-byte answer is checked only for valid input.
            if (c.valid) {
                EXPECT_EQ(validator.hasMultiByteSequence(), c.multiByte) << c.name;
            }
        }
        // Plain ASCII is valid but gives false here, since it contains no multi-byte sequence that
        // would speak for UTF-8.
        EXPECT_EQ(quilmo::looksLikeUtf8(c.bytes), c.valid && c.multiByte) << c.name;
    }
}
