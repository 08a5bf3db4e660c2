// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextConversion.h"
#include "CanonicalDecompositions.h"
#include "Cp1250.h"
#include "znaky_default.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using quilmo::CharacterMap;
using quilmo::PairTable;

namespace {

// UTF-8 literal to UTF-16, for test texts that are easy to read.
std::u16string utf16(std::string_view utf8)
{
    // The input must be well-formed UTF-8, since nothing here checks it. For š, the bytes C5 A1
    // give 0x05 from the lead, then (0x05 << 6) | 0x21 = 0x161.
    std::u16string result;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        int extra = 0;
        // The tests run from the highest lead down, because a four-byte lead would also pass the
        // two tests below.
        if (b >= 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            extra = 1;
        }
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten,
        // 0x200, give DE00.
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
    // Going through UTF-16 gives one unit for each letter, and each must exist in code page 1250
    // because value() is taken without a check.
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
    // Where char is signed, '\xE8' is negative; the cast turns it back into the byte 0xE8.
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
    // The text is a copy, so a caller can run this and passPerPair on the same input.
    quilmo::applyPairs(text, table);
    return text;
}

} // namespace

TEST(Conversion, PairOrderDecidesTheResult)
{
    struct Case
    {
        const char* name;
        PairTable table;
        std::string text;
        std::string expected;
    };
    // The order of the pairs shows in the chains. With a to b first, "abc" becomes "bbc" and then
    // "ccc"; with b to c first, it becomes "acc" and then "bcc". A repeated find has nothing left
    // to replace after the first pass, but a pair with equal halves leaves its letter in place, so
    // the later a to y still applies.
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
        // The reference is held to the written results too, which lets the random test below rely
        // on it.
        EXPECT_EQ(passPerPair(c.text, c.table), c.expected) << c.name;
        EXPECT_EQ(converted(c.text, c.table), c.expected) << c.name;
    }
}

TEST(Conversion, ComposedMapEqualsPassPerPairOnRandomTables)
{
    // A fixed seed gives the same sequence of numbers on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20261215);
    // A small alphabet makes chains, repeated finds and equal halves common.
    auto byte = [&](int alphabet) { return static_cast<unsigned char>(random() % alphabet); };
    for (int round = 0; round < 2000; ++round) {
        // Even rounds use only the bytes 0 to 5, odd rounds all 256 values.
        const int alphabet = round % 2 == 0 ? 6 : 256;
        PairTable table;
        // Between 0 and 19 pairs, so empty tables occur as well.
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
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Characters without a pair must pass through, even next to mapped ones: in "Łódź" only the ó
    // changes, since the default table has neither Ł nor ź.
    const Case cases[] = {
        {"Šťastný nový rok, Žluťoučký kůň", "Stastny novy rok, Zlutoucky kun"},
        {"€ ß „quotes“ – no\u00A0break\ttab", "€ ß „quotes“ – no\u00A0break\ttab"},
        {"Привет 你好 😀 ğ", "Привет 你好 😀 ğ"},
        {"Łódź Ödön Ďábel", "Łodź Odon Dabel"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::u16string text = utf16(c.text);
        const auto result = map.applyToUtf16(text.data(), text.size());
        // The string_view makes this a comparison of contents; two const char pointers would
        // compare addresses.
        EXPECT_EQ(result.changed, std::string_view(c.text) != c.expected) << c.text;
        // The conversion works in place and only reports the new length, so the string has to be
        // cut to it here.
        text.resize(result.size);
        EXPECT_EQ(text, utf16(c.expected)) << c.text;
        EXPECT_EQ(map.convertUtf8(c.text), c.expected) << c.text;
    }
}

TEST(CharacterMap, Utf8KeepsEveryByteItDoesNotMapAndFindsTheFirstInvalid)
{
    const CharacterMap map(defaults());
    constexpr std::size_t valid = std::string::npos;
    // Each number is the byte offset where the first invalid sequence starts, and later ones do
    // not count. In the emoji case the complete emoji at 6 is passed over and the broken one at 28
    // is reported.
    const std::pair<std::string, std::size_t> cases[] = {
        {"\x80 lone continuation", 0},
        {"truncated at the end \xC5", 21},
        {"truncated three-byte \xE2\x82", 21},
        {"overlong \xC0\x80 and \xE0\x80\x80 and \xC1\xBF", 9},
        {"surrogate \xED\xA0\x80 half", 10},
        {"bytes never valid \xF5\xFE\xFF", 18},
        {"emoji \xF0\x9F\x98\x80 and a broken one \xF0\x9F\x98", 28},
        {"four bytes beyond U+10FFFF \xF4\x90\x80\x80, overlong \xF0\x8F\xBF\xBF", 27},
        {"lead then mapped letter \xE2\xC5\xA1", 24},
        {std::string("a NUL \0 inside, valid", 22), valid},
        {"all valid: \xC5\xA1 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", valid},
    };
    for (const auto& [text, invalidAt] : cases) {
        // Only š may change, from two bytes to one, and invalid bytes must come out untouched.
        // After the stray E2 lead, the C5 A1 that follows must still be read as a letter.
        std::string expected = text;
        if (const auto at = text.find("\xC5\xA1"); at != std::string::npos) // š, mapped to s
            expected = text.substr(0, at) + "s" + text.substr(at + 2);
        EXPECT_EQ(map.convertUtf8(text), expected) << text;
        // A mapped character can take more bytes than the one it replaces, so the buffer is sized
        // by the map's own upper bound and not by the input.
        std::string out(CharacterMap::maxUtf8Output(text.size()), '\0');
        std::size_t written = 0;
        // Starting from 0 and not npos proves that the call itself stores npos for valid text.
        std::size_t firstInvalid = 0;
        map.convertUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true,
                        reinterpret_cast<unsigned char*>(out.data()), written, &firstInvalid);
        EXPECT_EQ(firstInvalid, invalidAt) << text;
    }
}

TEST(CharacterMap, Utf8AgreesWithTheByteConversionOnRandomTables)
{
    // Text code page 1250 can hold, converted as UTF-8, equals the byte-wise
    // conversion decoded: including tables that map ASCII to letters that
    // grow in UTF-8, and letters to ASCII.
    std::mt19937 random(1250);
    // Three bytes are enough, because each code page character fits one UTF-16 unit; € is U+20AC
    // and becomes E2 82 AC.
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
        // About three quarters of the bytes are lower-case ASCII letters, and the rest are drawn
        // from all 256 values.
        for (char& c : bytes)
            c = static_cast<char>(random() % 4 == 0 ? random() : 'a' + random() % 26);
        const CharacterMap map(table);
        // Both orders must agree: encoding first and then converting, or converting the bytes
        // first and then encoding.
        ASSERT_EQ(map.convertUtf8(toUtf8(bytes)), toUtf8(converted(bytes, table))) << "round " << round;
    }
}

// Decomposed letters, both ways the program meets text. What each case
// expects is also checked against a real normaliser, end to end, by
// tests/tools/check_decomposed.py.
TEST(CharacterMap, DecomposedLettersConvertAndOtherSequencesStay)
{
    std::string allDecomposed;
    for (const unsigned char find : quilmo::DefaultFind) {
        const char16_t letter = quilmo::cp1250ToUnicode(find);
        const auto* decomposition =
            std::find_if(quilmo::kCp1250Decompositions.begin(), quilmo::kCp1250Decompositions.end(),
                         [letter](const auto& d) { return d.composed == letter; });
        // The entry is dereferenced below, so a letter missing from the decompositions must stop
        // the test. The cast to int prints the byte as a number.
        ASSERT_NE(decomposition, quilmo::kCp1250Decompositions.end()) << int(find);
        // The braces build a string of two units, the base letter followed by its mark. For č
        // these are c and U+030C, which is CC 8C in UTF-8.
        std::u16string sequence{decomposition->base, decomposition->mark};
        for (char16_t c : sequence) // both below U+0800
            allDecomposed += c < 0x80 ? std::string(1, char(c))
                                      : std::string{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    }
    struct Case
    {
        const char* name;
        PairTable table;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"all 46 default letters decomposed", defaults(), allDecomposed,
         "lsctzyaieunoodlaLSCTZYAIEUNOODLARRUEUOOrrueuoo"},
        {"c with combining caron", defaults(), "c\u030Cesky", "cesky"},
        {"several in a word", defaults(), "Z\u030Clut\u030Couc\u030Cky\u0301", "Zlutoucky"},
        {"mixed with precomposed letters", defaults(), "k\u016F\u030Cn\u030C u\u030A", "ku\u030Cn u"},
        {"letter outside the code page kept", defaults(), "g\u030C j\u030C", "g\u030C j\u030C"},
        {"code page letter the table does not map kept", defaults(), "c\u0327 e\u0328", "c\u0327 e\u0328"},
        {"marks after a non-letter kept", defaults(), "1\u030C \u0301 \u0142\u0301 \u030C\u030C",
         "1\u030C \u0301 \u0142\u0301 \u030C\u030C"},
        {"mark at the start of the text kept", defaults(), "\u030Cc", "\u030Cc"},
        {"further marks stay", defaults(), "c\u030C\u0301 u\u0308\u0304", "c\u0301 u\u0304"},
        {"precomposed letter and a mark", defaults(), "\u010D\u0301", "c\u0301"},
        {"a mark between base and caron keeps the sequence", defaults(), "c\u0323\u030C", "c\u0323\u030C"},
        {"base mapped alone, its letter not: sequence kept", tableOf({{'c', 'k'}}), "c\u030C c", "c\u030C k"},
        {"letter and base both mapped", tableOf({{'\xE8', 'c'}, {'c', 'k'}}), "c\u030C c", "k k"},
        {"letter mapped to a letter", tableOf({{'\xE8', '\x9A'}}), "c\u030Ca", "\u0161a"},
        {"empty table", PairTable(), "c\u030C", "c\u030C"},
    };
    for (const Case& c : cases) {
        const CharacterMap map(c.table);
        EXPECT_EQ(map.convertUtf8(c.text), c.expected) << c.name;
        std::u16string text = utf16(c.text);
        const auto result = map.applyToUtf16(text.data(), text.size());
        // A composed sequence shrinks from two units to one, so without the cut old units would
        // remain at the end.
        text.resize(result.size);
        EXPECT_EQ(text, utf16(c.expected)) << c.name;
        EXPECT_EQ(result.changed, c.text != c.expected) << c.name;
    }
}

TEST(CharacterMap, Utf8StreamingHandlesSequencesSplitBetweenBlocks)
{
    const CharacterMap map(defaults());
    // The first text has multi-byte characters and broken sequences to cut through, the second has
    // letters parted from their marks.
    for (const std::string text :
         {"žluťoučký kůň € 😀 \xC5 x \xE2\x82 end ľ",
          "c\u030Cesky Z\u030Clut\u030Couc\u030Cky\u0301 c\u030C\u0301 \u030C end c"}) {
        const std::string whole = map.convertUtf8(text);
        for (std::size_t block = 1; block <= text.size(); ++block) {
            std::string pending;
            std::string result;
            // pending never grows longer than the text itself, so one buffer serves all blocks.
            std::string out(CharacterMap::maxUtf8Output(text.size() + 4), '\0');
            for (std::size_t at = 0; at <= text.size(); at += block) {
                pending += text.substr(at, block);
                const bool atEnd = at + block >= text.size();
                std::size_t written = 0;
                // The return value is the number of input bytes consumed. Bytes that cannot be
                // decided yet remain in pending: with blocks of one byte, a c has to wait, because
                // a caron after it would make it č. At the end nothing more can follow, so
                // everything must be consumed, including a cut-off sequence.
                const std::size_t used =
                    map.convertUtf8(reinterpret_cast<const unsigned char*>(pending.data()), pending.size(),
                                    atEnd, reinterpret_cast<unsigned char*>(out.data()), written);
                // Only the first written bytes belong to this block; the rest of the buffer may be
                // left over from earlier ones.
                result.append(out.data(), written);
                pending.erase(0, used);
                if (atEnd)
                    break;
            }
            EXPECT_TRUE(pending.empty()) << "block " << block;
            EXPECT_EQ(result, whole) << "block " << block;
        }
    }
}

TEST(CharacterMap, Utf16PiecesConvertAsTheWholeText)
{
    // The window converts a large text piece by piece: a piece never ends
    // between a letter and its mark, nor inside a surrogate pair.
    const CharacterMap map(defaults());
    const std::u16string text =
        utf16("c\u030C\u030Cesky 😀Z\u030Clut\u030Couc\u030Cky\u0301 c\u0323\u030C 😀😀 kůň c\u030C");
    std::u16string whole = text;
    // The argument is evaluated before resize runs, so the conversion still sees the full text.
    whole.resize(map.applyToUtf16(whole.data(), whole.size()).size);
    // Length 0 is included: a piece must hold something even then, or the inner loop would not
    // advance.
    for (std::size_t length = 0; length <= text.size(); ++length) {
        std::u16string joined;
        for (std::size_t from = 0; from < text.size();) {
            const std::size_t end = quilmo::utf16PieceEnd(text, from, length);
            // This must end the test, since a piece that does not move forward would repeat
            // forever.
            ASSERT_GT(end, from);
            std::u16string piece = text.substr(from, end - from);
            piece.resize(map.applyToUtf16(piece.data(), piece.size()).size);
            // Each piece is converted without knowing its neighbours, so a cut between c and its
            // caron would leave both unconverted and differ from the whole text.
            joined += piece;
            from = end;
        }
        EXPECT_EQ(joined, whole) << "pieces of " << length;
    }
}
