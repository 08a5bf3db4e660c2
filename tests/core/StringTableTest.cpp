// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringTable.h"

#include <gtest/gtest.h>

using quilmo::StringTable;

// Parses small texts into a string table and looks entries up by number, cuts UTF-8 text to a
// count of characters, and fills string directives in format strings. The format tests cover both
// ways of treating a directive that no argument fills: raising an error or leaving it in the
// result. The tests share no state, so they can run in any order.
TEST(StringTable, ReadsEntriesAsTheyStand)
{
    const StringTable table = StringTable::parse("# a comment\n"
                                                 "\n"
                                                 "65232 Are you sure you want to delete this pair ?\r\n"
                                                 "65233\tConfirm\n"
                                                 "65234  two spaces before, one after \n"
                                                 "65235 line\\nbreak, tab\\t, backslash\\\\, other \\q\n"
                                                 "65236\n"
                                                 "65237 Šťastný\n"
                                                 "65233 a repeated identifier loses\n"
                                                 "no identifier here\n"
                                                 "70000 out of range\n"
                                                 "65238x glued to the number\n"
                                                 "65239 last line without a break");
    // find returns null for an identifier the table lacks, so a failure here must end the test
    // before the result is dereferenced.
    ASSERT_NE(table.find(65232), nullptr);
    EXPECT_EQ(*table.find(65232), "Are you sure you want to delete this pair ?");
    EXPECT_EQ(*table.find(65233), "Confirm");
    // Only one separator is consumed: the second space belongs to the text, and so does the one at
    // the end.
    EXPECT_EQ(*table.find(65234), " two spaces before, one after ");
    EXPECT_EQ(*table.find(65235), "line\nbreak, tab\t, backslash\\, other \\q");
    EXPECT_EQ(*table.find(65236), "");
    EXPECT_EQ(*table.find(65237), "Šťastný");
    EXPECT_EQ(*table.find(65239), "last line without a break");
    EXPECT_EQ(table.find(65238), nullptr);
    // 70000 & 0xFFFF is 4464, where the entry would turn up if its identifier were cut to 16 bits.
    EXPECT_EQ(table.find(70000 & 0xFFFF), nullptr);
    // 65232 to 65237 give six entries and 65239 the seventh; the repeated 65233 adds none.
    EXPECT_EQ(table.size(), 7u);
}

TEST(StringTable, ToleratesGarbage)
{
    std::string garbage;
    // 7919 is odd, so every 256 steps run through all 256 byte values.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    const StringTable table = StringTable::parse(garbage);
    EXPECT_LE(table.size(), 4096u);
    EXPECT_EQ(StringTable::parse("").size(), 0u);
}

TEST(StringTable, TruncatesByCharactersNotBytes)
{
    EXPECT_EQ(quilmo::truncateUtf8("abc", 2), "ab");
    // Each of these letters takes two bytes, so a limit counted in bytes would leave only the
    // first.
    EXPECT_EQ(quilmo::truncateUtf8("šťa", 2), "šť");
    EXPECT_EQ(quilmo::truncateUtf8("šť", 5), "šť");
    EXPECT_EQ(quilmo::truncateUtf8(std::string(1500, 'x'), 1023), std::string(1023, 'x'));
}

TEST(FormatString, FillsStringDirectivesAndPercentSigns)
{
    using quilmo::UnfilledDirective;
    for (const auto unfilled : {UnfilledDirective::Raise, UnfilledDirective::KeepAsWritten}) {
        EXPECT_EQ(quilmo::formatString("%s characters", {"12"}, unfilled), "12 characters");
        EXPECT_EQ(quilmo::formatString("no placeholder", {"12"}, unfilled), "no placeholder");
        EXPECT_EQ(quilmo::formatString("100%% of %S", {"12"}, unfilled), "100% of 12");
        // The two percent signs are consumed together, which leaves the s as plain text and the
        // argument unused.
        EXPECT_EQ(quilmo::formatString("%%s", {"12"}, unfilled), "%s");
        EXPECT_EQ(quilmo::formatString("", {"12"}, unfilled), "");
        // An argument is text, never a format; one left over is dropped.
        EXPECT_EQ(quilmo::formatString("%s: %s", {"%s%d%", "b", "c"}, unfilled), "%s%d%: b");
    }
}

TEST(FormatString, UnfilledDirectiveRaisesOrStaysAsWritten)
{
    struct Case
    {
        const char* format;
        const char* kept;
    };
    // A directive left as written uses up no argument: in the last case the %s after the unknown
    // two-byte letter still receives 12.
    for (const Case& c : {Case{"%d characters", "%d characters"}, Case{"%s and %s", "12 and %s"},
                          Case{"trailing %", "trailing %"}, Case{"%x", "%x"}, Case{"%", "%"},
                          Case{"%\xC5\xA1 %s", "%\xC5\xA1 12"}}) {
        EXPECT_EQ(quilmo::formatString(c.format, {"12"}, quilmo::UnfilledDirective::KeepAsWritten), c.kept);
        try {
            quilmo::formatString(c.format, {"12"});
            ADD_FAILURE() << "no error for " << c.format;
        } catch (const quilmo::FormatError& error) {
            EXPECT_EQ(error.format(), c.format);
            EXPECT_EQ(std::string(error.what()),
                      "Format '" + std::string(c.format) + "' invalid or incompatible with argument");
        }
    }
}
