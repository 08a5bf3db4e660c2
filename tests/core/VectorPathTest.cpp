// SPDX-License-Identifier: GPL-3.0-or-later
// Every instruction set the machine has must give, on the same input, the
// bytes the scalar path gives: the vector code is only ever a faster way to
// the same result. QUILMO_VECTOR=avx2 (for instance) compares that path alone.

#include "VectorPath.h"
#include "PairTable.h"
#include "TextConversion.h"
#include "Utf8.h"
#include "znaky_default.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using quilmo::CharacterMap;
using quilmo::PairTable;
using quilmo::VectorPath;

namespace {

// The paths compared with the scalar one: those the machine has, or the one
// QUILMO_VECTOR asks for.
std::vector<VectorPath> comparedPaths()
{
    const char* name = std::getenv(quilmo::kVectorPathVariable);
    if (name == nullptr || *name == '\0')
        return quilmo::availableVectorPaths();
    const quilmo::VectorPathRequest request = quilmo::vectorPathFromEnvironment();
    if (!request.accepted) {
        ADD_FAILURE() << request.error;
        return {};
    }
    return {request.path};
}

void setEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value == nullptr ? "" : value);
#else
    if (value == nullptr)
        unsetenv(name);
    else
        setenv(name, value, 1);
#endif
}

PairTable defaults()
{
    PairTable table;
    quilmo::set_default(table);
    return table;
}

// The default table, one whose image changes a second byte (ô to ö), tables
// of letters that have no decomposition (ł, đ), and tables that make the
// vector code step aside: ASCII mapped, a letter mapped to a three-byte
// character (€), a character beyond U+017F mapped (ˇ), and random tables.
std::vector<std::pair<std::string, PairTable>> tables()
{
    std::vector<std::pair<std::string, PairTable>> result;
    result.emplace_back("default", defaults());
    PairTable ascii = defaults();
    ascii.append('a', '\xE1');
    result.emplace_back("default and a to a-acute", ascii);
    PairTable umlaut;
    umlaut.append('\xF4', '\xF6');
    umlaut.append('\xE1', 'a');
    result.emplace_back("o-circumflex to o-umlaut, a-acute to a", umlaut);
    PairTable euro;
    euro.append('\xE1', '\x80');
    result.emplace_back("a-acute to euro", euro);
    // Letters without a decomposition: no mark composes, so the vector code
    // lets marks through; with and without a changed second byte.
    PairTable strokes;
    strokes.append('\xB3', 'l');
    result.emplace_back("l-stroke to l", strokes);
    strokes.append('\xF0', '\xD0');
    result.emplace_back("l-stroke to l, d-stroke to D-stroke", strokes);
    PairTable caron;
    caron.append('\xA1', 'v');
    result.emplace_back("caron to v", caron);
    // Signs (lead C2), which the default table leaves: to ASCII, and to a
    // letter of lead C3.
    PairTable signs = defaults();
    signs.append('\xA7', 'S');
    signs.append('\xB0', '\xF3');
    result.emplace_back("default, section sign to S, degree sign to o-acute", signs);
    std::mt19937 random(64);
    for (int round = 0; round < 6; ++round) {
        PairTable table;
        for (int i = 0; i < 1 + round * 8; ++i)
            table.append(static_cast<unsigned char>(0x80 + random() % 128),
                         static_cast<unsigned char>(random()));
        result.emplace_back("random " + std::to_string(round), table);
    }
    return result;
}

std::string utf8Of(char32_t c)
{
    unsigned char bytes[4];
    return std::string(reinterpret_cast<const char*>(bytes), quilmo::encodeUtf8(c, bytes));
}

// Inputs that put every kind of sequence at every offset of a 64-byte block
// (so of a 32-byte one too) and across the boundary between two.
std::vector<std::pair<std::string, std::string>> utf8Inputs()
{
    std::vector<std::pair<std::string, std::string>> inputs;
    std::string everyTwoByte;
    for (unsigned lead = 0xC0; lead <= 0xDF; ++lead) {
        for (unsigned second = 0x80; second <= 0xBF; ++second)
            everyTwoByte += {static_cast<char>(lead), static_cast<char>(second), 'x'};
    }
    inputs.emplace_back("every two-byte sequence", everyTwoByte);
    std::string everyByte;
    for (int round = 0; round < 3; ++round) {
        for (unsigned b = 0; b < 256; ++b)
            everyByte += {static_cast<char>(b), 'y', static_cast<char>(b)};
    }
    inputs.emplace_back("every byte alone and doubled", everyByte);
    const std::pair<const char*, std::string> pieces[] = {
        {"letter", "ľ"},
        {"capital letter", "Ř"},
        {"unmapped two-byte", "ł"},
        {"three-byte", "€"},
        {"four-byte", "\xF0\x9F\x98\x80"},
        {"decomposed letter", "c\u030C"},
        {"lone mark", "\u030C"},
        {"invalid lead", "\xC0\xAF"},
        {"lone continuation", "\x8A"},
        {"lead without its second byte", "\xC5 "},
        // Leads taken for a letter's second byte would look up a letter the
        // default table maps (Ň, and Ĺ by rows of 16).
        {"lead before a lead", "\xC5\xC7\x80"},
        {"lead before another lead", "\xC4\xC9\x80"},
        {"cut three-byte", "\xE2\x82"},
    };
    const std::string sentence = "Šťastný nový rok, Žluťoučký kůň úpěl ďábelské ódy. ";
    for (const auto& [name, piece] : pieces) {
        std::string text;
        for (std::size_t offset = 0; offset < 130; ++offset)
            text += std::string(offset % 67, 'a') + piece + sentence.substr(0, offset % sentence.size());
        inputs.emplace_back(name + std::string(" at every offset"), text);
        // The piece as the very last bytes of a long text.
        inputs.emplace_back(name + std::string(" at the end"), sentence + sentence + sentence + piece);
    }
    // Valid text alone, which the vector code takes whole: each letter in
    // every lane of a block, the last one too, whose second byte is in the next.
    std::string letters;
    for (std::size_t offset = 0; offset < 130; ++offset)
        letters += std::string(offset % 67, 'a') + "ôľá";
    inputs.emplace_back("valid letters at every offset", letters);
    // Letters and signs far apart and close together: runs of ASCII longer
    // than any one copy, and text long enough to be taken in many pieces.
    std::string runs;
    for (std::size_t length = 0; length < 300; ++length)
        runs += std::string(length, 'b') + (length % 3 == 0 ? "ž" : length % 3 == 1 ? "§ł" : "ťÁ");
    inputs.emplace_back("letters between runs of every length", runs);
    // Texts of their own, so that the vector code starts with the text: a
    // sequence in every byte of its first blocks, right before one it
    // leaves, so that it stops with the sequence, the last it takes.
    for (const char* pair : {"ж€", "ľ€", "ô€", "§€"}) {
        for (std::size_t offset = 0; offset < 130; ++offset)
            inputs.emplace_back(pair + std::string(" after ") + std::to_string(offset) + " bytes",
                                std::string(offset, 'c') + pair + std::string(200, 'd'));
    }
    std::mt19937 random(15);
    std::string mixed;
    for (int i = 0; i < 20000; ++i) {
        const unsigned kind = random() % 10;
        mixed += kind < 6 ? std::string(1, static_cast<char>('a' + random() % 26))
                          : utf8Of(static_cast<char32_t>(0x80 + random() % (kind < 9 ? 0x100 : 0x2200)));
    }
    inputs.emplace_back("random letters", mixed);
    return inputs;
}

struct Converted
{
    std::string text;
    std::size_t used = 0;
    std::size_t firstInvalid = 0;
};

Converted convert(const CharacterMap& map, const std::string& text, bool atEnd)
{
    Converted result;
    result.text.resize(CharacterMap::maxUtf8Output(text.size()));
    std::size_t written = 0;
    result.used =
        map.convertUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), atEnd,
                        reinterpret_cast<unsigned char*>(result.text.data()), written, &result.firstInvalid);
    result.text.resize(written);
    return result;
}

} // namespace

TEST(VectorPaths, TheScalarPathIsAlwaysThere)
{
    const auto paths = quilmo::availableVectorPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), VectorPath::Scalar);
    EXPECT_EQ(paths.back(), quilmo::fastestVectorPath());
}

TEST(VectorPaths, ByteMapEqualsScalarOnEveryByteAndLength)
{
    std::string everyByte;
    for (int round = 0; round < 4; ++round) {
        for (unsigned b = 0; b < 256; ++b)
            everyByte += static_cast<char>((b * 7 + round) & 0xFF);
    }
    for (const auto& [name, table] : tables()) {
        const quilmo::ByteMap map = quilmo::composeByteMap(table);
        // Every length up to two blocks of 64 and more, from every offset of
        // a block: the tails and unaligned starts too.
        for (std::size_t offset = 0; offset < 64; offset += 7) {
            for (std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 700}) {
                const std::string text = everyByte.substr(offset, length);
                std::string expected = text;
                quilmo::applyByteMap(reinterpret_cast<unsigned char*>(expected.data()), expected.size(), map,
                                     VectorPath::Scalar);
                for (VectorPath path : comparedPaths()) {
                    std::string work = text;
                    quilmo::applyByteMap(reinterpret_cast<unsigned char*>(work.data()), work.size(), map,
                                         path);
                    ASSERT_EQ(work, expected) << name << ", " << quilmo::vectorPathName(path) << ", offset "
                                              << offset << ", length " << length;
                }
            }
        }
    }
}

TEST(VectorPaths, Utf8EqualsScalarWholeAndStreamed)
{
    const auto inputs = utf8Inputs();
    for (const auto& [tableName, table] : tables()) {
        CharacterMap map(table);
        for (const auto& [inputName, text] : inputs) {
            map.useVectorPath(VectorPath::Scalar);
            const Converted whole = convert(map, text, true);
            const Converted firstPart = convert(map, text.substr(0, text.size() / 2 + 1), false);
            for (VectorPath path : comparedPaths()) {
                map.useVectorPath(path);
                const std::string what =
                    tableName + ", " + inputName + ", " + std::string(vectorPathName(path));
                const Converted vector = convert(map, text, true);
                ASSERT_EQ(vector.text, whole.text) << what;
                EXPECT_EQ(vector.used, whole.used) << what;
                EXPECT_EQ(vector.firstInvalid, whole.firstInvalid) << what;
                const Converted part = convert(map, text.substr(0, text.size() / 2 + 1), false);
                ASSERT_EQ(part.text, firstPart.text) << what << ", first half";
                EXPECT_EQ(part.used, firstPart.used) << what << ", first half";
            }
        }
    }
}

namespace {

bool upToAvx2(VectorPath path)
{
    return path != VectorPath::Avx512;
}

bool scalarOnly(VectorPath path)
{
    return path == VectorPath::Scalar;
}

} // namespace

TEST(VectorPaths, ANameIsAcceptedOnlyWhenTheProcessorHasItsPath)
{
    struct Case
    {
        const char* what;
        const char* name;
        bool (*has)(VectorPath);
        bool accepted;
        VectorPath path;
        const char* errorHas; // in the message of a refusal
    };
    const Case cases[] = {
        {"avx2 where there is avx2", "avx2", upToAvx2, true, VectorPath::Avx2, ""},
        {"scalar everywhere", "scalar", scalarOnly, true, VectorPath::Scalar, ""},
        {"avx512 without it", "avx512", upToAvx2, false, {}, "lacks the avx512 instructions"},
        {"ssse3 on a scalar machine", "ssse3", scalarOnly, false, {}, "lacks the ssse3"},
        {"the refusal names the paths there are", "avx512", upToAvx2, false, {}, "scalar, ssse3, avx2"},
        {"unknown name", "avx3", upToAvx2, false, {}, "unknown instruction set 'avx3'"},
        {"names are exact", "AVX2", upToAvx2, false, {}, "unknown instruction set 'AVX2'"},
        {"empty name", "", upToAvx2, false, {}, "unknown instruction set ''"},
    };
    for (const Case& c : cases) {
        const quilmo::VectorPathRequest request = quilmo::requestVectorPath(c.name, c.has);
        EXPECT_EQ(request.accepted, c.accepted) << c.what;
        if (c.accepted)
            EXPECT_EQ(request.path, c.path) << c.what;
        else
            EXPECT_NE(request.error.find(c.errorHas), std::string::npos) << c.what << ": " << request.error;
    }
}

TEST(VectorPaths, TheEnvironmentNamesThePathOrLeavesTheFastest)
{
    const char* saved = std::getenv(quilmo::kVectorPathVariable);
    const std::string kept = saved == nullptr ? "" : saved;
    setEnvironment(quilmo::kVectorPathVariable, "bogus");
    const quilmo::VectorPathRequest bogus = quilmo::vectorPathFromEnvironment();
    EXPECT_FALSE(bogus.accepted);
    EXPECT_NE(bogus.error.find("QUILMO_VECTOR=bogus: unknown instruction set"), std::string::npos)
        << bogus.error;
    setEnvironment(quilmo::kVectorPathVariable, "scalar");
    const quilmo::VectorPathRequest scalar = quilmo::vectorPathFromEnvironment();
    EXPECT_TRUE(scalar.accepted);
    EXPECT_EQ(scalar.path, VectorPath::Scalar);
    setEnvironment(quilmo::kVectorPathVariable, nullptr);
    const quilmo::VectorPathRequest unset = quilmo::vectorPathFromEnvironment();
    EXPECT_TRUE(unset.accepted);
    EXPECT_EQ(unset.path, quilmo::fastestVectorPath());
    setEnvironment(quilmo::kVectorPathVariable, saved == nullptr ? nullptr : kept.c_str());
}
