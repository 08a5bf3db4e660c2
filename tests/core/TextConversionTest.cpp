#include "Cp1250.h"
#include "TextConversion.h"

#include <gtest/gtest.h>

#include <random>

using quilmo::CharacterMap;
using quilmo::PairTable;

namespace {

// UTF-8 literal to UTF-16, for test texts that are easy to read.
std::u16string utf16(std::string_view utf8)
{
    std::u16string result;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        int extra = 0;
        if (b >= 0xF0) { c = b & 0x07; extra = 3; }
        else if (b >= 0xE0) { c = b & 0x0F; extra = 2; }
        else if (b >= 0xC0) { c = b & 0x1F; extra = 1; }
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        if (c >= 0x10000) {
            result += char16_t(0xD800 + ((c - 0x10000) >> 10));
            result += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            result += char16_t(c);
        }
    }
    return result;
}

std::string cp1250(std::string_view utf8)
{
    std::string bytes;
    for (char16_t c : utf16(utf8))
        bytes += static_cast<char>(quilmo::unicodeToCp1250(c).value());
    return bytes;
}

PairTable defaults()
{
    PairTable table;
    quilmo::set_default(table);
    return table;
}

PairTable tableOf(std::initializer_list<std::pair<char, char>> pairs)
{
    PairTable table;
    for (auto [find, replaceWith] : pairs)
        table.append(static_cast<unsigned char>(find), static_cast<unsigned char>(replaceWith));
    return table;
}

// The conversion by its definition: one Replace_char pass per pair, in order.
std::string passPerPair(std::string text, const PairTable& table)
{
    for (const quilmo::TCharPair& pair : table.pairs())
        quilmo::Replace_char(text, pair.Find, pair.ReplaceWith);
    return text;
}

std::string converted(std::string text, const PairTable& table)
{
    quilmo::applyPairs(text, table);
    return text;
}

} // namespace

TEST(Conversion, PairOrderDecidesTheResult)
{
    struct Case {
        const char* name;
        PairTable table;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"default table on a Slovak sentence", defaults(), cp1250("Šťastný nový rok, Žluťoučký kůň\r\n123!"),
         "Stastny novy rok, Zlutoucky kun\r\n123!"},
        {"every default letter", defaults(), cp1250("ľščťžýáíéúňôóďĺäĽŠČŤŽÝÁÍÉÚŇÔÓĎĹÄŔŘÜĚŮŐÖŕřüěůőö"),
         "lsctzyaieunoodlaLSCTZYAIEUNOODLARRUEUOOrrueuoo"},
        {"chain a to b then b to c", tableOf({{'a', 'b'}, {'b', 'c'}}), "abc", "ccc"},
        {"chain in the opposite order", tableOf({{'b', 'c'}, {'a', 'b'}}), "abc", "bcc"},
        {"repeated find: the first pair wins", tableOf({{'a', 'x'}, {'a', 'y'}}), "banana", "bxnxnx"},
        {"equal halves change nothing", tableOf({{'a', 'a'}, {'a', 'y'}}), "banana", "bynyny"},
        {"empty table", PairTable(), "abc", "abc"},
        {"empty text", defaults(), "", ""},
        {"line breaks and spaces pass", defaults(), "  \r\n\r\n ", "  \r\n\r\n "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passPerPair(c.text, c.table), c.expected) << c.name;
        EXPECT_EQ(converted(c.text, c.table), c.expected) << c.name;
    }
}

TEST(Conversion, ComposedMapEqualsPassPerPairOnRandomTables)
{
    std::mt19937 random(20261215);
    // A small alphabet makes chains, repeated finds and equal halves common.
    auto byte = [&](int alphabet) { return static_cast<unsigned char>(random() % alphabet); };
    for (int round = 0; round < 2000; ++round) {
        const int alphabet = round % 2 == 0 ? 6 : 256;
        PairTable table;
        const int pairs = static_cast<int>(random() % 20);
        for (int i = 0; i < pairs; ++i)
            table.append(byte(alphabet), byte(alphabet));
        std::string text(random() % 64, '\0');
        for (char& c : text)
            c = static_cast<char>(byte(alphabet));
        ASSERT_EQ(converted(text, table), passPerPair(text, table)) << "round " << round;
    }
}

TEST(CharacterMap, MapsOnlyTheCharactersOfThePairs)
{
    const CharacterMap map(defaults());
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Šťastný nový rok, Žluťoučký kůň", "Stastny novy rok, Zlutoucky kun"},
        {"€ ß „quotes“ – no\u00A0break\ttab", "€ ß „quotes“ – no\u00A0break\ttab"},
        {"Привет 你好 😀 ğ", "Привет 你好 😀 ğ"},
        {"Łódź Ödön Ďábel", "Łodź Odon Dabel"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::u16string text = utf16(c.text);
        map.applyToUtf16(text.data(), text.size());
        EXPECT_EQ(text, utf16(c.expected)) << c.text;
        EXPECT_EQ(map.convertUtf8(c.text), c.expected) << c.text;
    }
}

TEST(CharacterMap, Utf8KeepsEveryByteItDoesNotMap)
{
    const CharacterMap map(defaults());
    const std::string cases[] = {
        "\x80 lone continuation",
        "truncated at the end \xC5",
        "truncated three-byte \xE2\x82",
        "overlong \xC0\x80 and \xE0\x80\x80 and \xC1\xBF",
        "surrogate \xED\xA0\x80 half",
        "bytes never valid \xF5\xFE\xFF",
        "emoji \xF0\x9F\x98\x80 and a broken one \xF0\x9F\x98",
        "lead then mapped letter \xE2\xC5\xA1",
        std::string("a NUL \0 inside", 14),
    };
    for (const std::string& text : cases) {
        std::string expected = text;
        if (const auto at = text.find("\xC5\xA1"); at != std::string::npos) // š, mapped to s
            expected = text.substr(0, at) + "s" + text.substr(at + 2);
        EXPECT_EQ(map.convertUtf8(text), expected) << text;
    }
}

TEST(CharacterMap, Utf8AgreesWithTheByteConversionOnRandomTables)
{
    // Text code page 1250 can hold, converted as UTF-8, equals the byte-wise
    // conversion decoded: including tables that map ASCII to letters that
    // grow in UTF-8, and letters to ASCII.
    std::mt19937 random(1250);
    auto toUtf8 = [](const std::string& bytes) {
        std::string out;
        for (char b : bytes) {
            const char16_t c = quilmo::cp1250ToUnicode(static_cast<unsigned char>(b));
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    };
    for (int round = 0; round < 500; ++round) {
        PairTable table;
        for (int i = 0, n = static_cast<int>(random() % 12); i < n; ++i)
            table.append(static_cast<unsigned char>(random()), static_cast<unsigned char>(random()));
        if (round % 3 == 0)
            quilmo::set_default(table);
        std::string bytes(random() % 200, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() % 4 == 0 ? random() : 'a' + random() % 26);
        const CharacterMap map(table);
        ASSERT_EQ(map.convertUtf8(toUtf8(bytes)), toUtf8(converted(bytes, table))) << "round " << round;
    }
}

TEST(CharacterMap, Utf8StreamingHandlesSequencesSplitBetweenBlocks)
{
    const CharacterMap map(defaults());
    const std::string text = "žluťoučký kůň € 😀 \xC5 x \xE2\x82 end ľ";
    const std::string whole = map.convertUtf8(text);
    for (std::size_t block = 1; block <= text.size(); ++block) {
        std::string pending;
        std::string result;
        std::string out(CharacterMap::maxUtf8Output(text.size() + 4), '\0');
        for (std::size_t at = 0; at <= text.size(); at += block) {
            pending += text.substr(at, block);
            const bool atEnd = at + block >= text.size();
            std::size_t written = 0;
            const std::size_t used = map.convertUtf8(reinterpret_cast<const unsigned char*>(pending.data()),
                                                     pending.size(), atEnd,
                                                     reinterpret_cast<unsigned char*>(out.data()), written);
            result.append(out.data(), written);
            pending.erase(0, used);
            if (atEnd)
                break;
        }
        EXPECT_TRUE(pending.empty()) << "block " << block;
        EXPECT_EQ(result, whole) << "block " << block;
    }
}

TEST(DisplayLength, CountsCharactersAndTwoPerLineBreak)
{
    EXPECT_EQ(quilmo::displayLength(u""), 0u);
    EXPECT_EQ(quilmo::displayLength(u"abc\r\ndef"), 8u);
    EXPECT_EQ(quilmo::displayLength(u"abc\ndef"), 8u);
    EXPECT_EQ(quilmo::displayLength(u"abc\u2029def"), 8u);
    EXPECT_EQ(quilmo::displayLength(u"\r\r\n\n"), 6u);
    EXPECT_EQ(quilmo::displayLength(utf16("kůň 😀")), 5u);
}
