// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextDecoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds byte strings to decodeTextFile and compares the result with the expected UTF-16 text, or
// with no value where the bytes must be refused. Each case becomes a test of its own through the
// parameterised fixture, named by its first member.
struct DecodingCase
{
    // GoogleTest builds the test name from this, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::string bytes;
    // No value means refused, which differs from the empty text expected for an empty file.
    std::optional<std::u16string> text;
};

class TextDecoding : public testing::TestWithParam<DecodingCase>
{
};

TEST_P(TextDecoding, GuessesTheEncodingOrRefusesTheBytes)
{
    EXPECT_EQ(GetParam().text, quilmo::decodeTextFile(GetParam().bytes));
}

using namespace std::string_literals;
const auto none = std::optional<std::u16string>();

// Without a byte order mark, bytes that are not valid UTF-8 are read as code page 1250: a final C5
// becomes Ĺ. After a UTF-8 mark there is no such fallback. FF FE puts the low byte first, so 3E 01
// is U+013E, ľ. Literals holding NUL need the s suffix, or they would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextDecoding,
    testing::Values(DecodingCase{"empty_file_is_empty_text", "", u""},
                    DecodingCase{"utf8", "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88\r\n",
                                 u"Žluťoučký kůň\r\n"},
                    DecodingCase{"utf8_mark_dropped", "\xEF\xBB\xBF\xC4\xBE", u"ľ"},
                    DecodingCase{"utf8_outside_the_basic_plane", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
                    DecodingCase{"cp1250_twin", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n", u"Žluťoučký kůň\r\n"},
                    DecodingCase{"cp1250_when_utf8_is_cut_short", "ko\xC5", u"koĹ"},
                    DecodingCase{"cp1250_when_utf8_is_overlong", "\xC0\xAF", u"ŔŻ"},
                    DecodingCase{"cp1250_when_utf8_encodes_a_surrogate", "\xED\xA0\x80", u"í\u00A0€"},
                    DecodingCase{"utf16_little_endian", "\xFF\xFE\x3E\x01\x0A\x00"s, u"ľ\n"},
                    DecodingCase{"utf16_big_endian", "\xFE\xFF\x01\x58"s, u"Ř"},
                    DecodingCase{"utf16_surrogate_pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, u"\U0001F600"},
                    DecodingCase{"tabs_form_feed_escape_and_dos_end_mark_are_text", "a\tb\fc\x1B[0m\x1A",
                                 u"a\tb\fc\x1B[0m\x1A"},
                    DecodingCase{"nul_byte_is_not_text", "abc\0def"s, none},
                    DecodingCase{"other_control_is_not_text", "ab\x01", none},
                    DecodingCase{"byte_cp1250_leaves_undefined", "caf\x81", none},
                    DecodingCase{"utf16_odd_length", "\xFF\xFE\x41"s, none},
                    DecodingCase{"utf16_lone_high_surrogate", "\xFF\xFE\x3D\xD8\x41\x00"s, none},
                    DecodingCase{"utf16_lone_low_surrogate", "\xFF\xFE\x00\xDE"s, none},
                    DecodingCase{"utf16_holding_nul", "\xFF\xFE\x00\x00"s, none},
                    DecodingCase{"invalid_utf8_after_its_mark", "\xEF\xBB\xBF\xC5", none}),
    [](const testing::TestParamInfo<DecodingCase>& info) { return std::string(info.param.name); });

} // namespace
