// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion's fast paths against a plain byte-at-a-time reading of what
// the conversion means, for any table and any bytes, whole and streamed.
//
// Input: one byte n, then n pairs (Find, ReplaceWith), one byte seeding the
// block splits, then the text.

#include "CanonicalDecompositions.h"
#include "Cp1250.h"
#include "PairTable.h"
#include "TextConversion.h"
#include "VectorPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_convert: %s\n", what);
    std::abort();
}

void putUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The character of a well-formed one- to three-byte sequence at `at` and its
// length; 0 when the bytes there are not one.
std::size_t decodeBmp(std::string_view text, std::size_t at, char32_t& c)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const std::size_t left = text.size() - at;
    if (b(0) < 0x80) {
        c = b(0);
        return 1;
    }
    if (b(0) >= 0xC2 && b(0) <= 0xDF && left >= 2 && isContinuation(b(1))) {
        c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        return 2;
    }
    if (b(0) >= 0xE0 && b(0) <= 0xEF && left >= 3 && isContinuation(b(1)) && isContinuation(b(2))) {
        c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
            return 3;
    }
    return 0;
}

// The letter that base followed by mark decomposes, or 0.
char32_t composedLetter(char32_t base, char32_t mark)
{
    for (const quilmo::CanonicalDecomposition& letter : quilmo::kCp1250Decompositions) {
        if (letter.base == base && letter.mark == mark)
            return letter.composed;
    }
    return 0;
}

// What the conversion means: every well-formed sequence of a character the
// table changes is replaced by the UTF-8 of its image, a decomposed letter
// counting as the letter; every other byte stays.
std::string referenceConversion(std::string_view text, const quilmo::CharacterMap& map)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeBmp(text, i, c);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        char32_t mark = 0;
        if (length == 1 && i + 1 < text.size() && decodeBmp(text, i + 1, mark) == 2) {
            if (const char32_t letter = composedLetter(c, mark)) {
                const char16_t image = map.map(static_cast<char16_t>(letter));
                if (image != letter)
                    putUtf8(out, image);
                else
                    out.append(text.substr(i, 3));
                i += 3;
                continue;
            }
        }
        const char16_t mapped = map.map(static_cast<char16_t>(c));
        if (mapped == c)
            out.append(text.substr(i, length));
        else
            putUtf8(out, mapped);
        i += length;
    }
    return out;
}

// The window's path: the text as UTF-16, changed in place. Only for valid
// UTF-8, which is all the text box can hold.
bool toUtf16(std::string_view text, std::u16string& out)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        std::size_t length = decodeBmp(text, i, c);
        if (length == 0) {
            const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
            if (b(0) < 0xF0 || b(0) > 0xF4 || text.size() - i < 4 || !isContinuation(b(1)) ||
                !isContinuation(b(2)) || !isContinuation(b(3)))
                return false;
            c = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
            if (c < 0x10000 || c > 0x10FFFF)
                return false;
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            length = 4;
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return true;
}

std::string fromUtf16(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        putUtf8(out, c);
    }
    return out;
}

// Feeds the text in blocks of random sizes, holding back what a call leaves
// unconsumed, as the command-line converter does with its reads.
std::string convertInBlocks(std::string_view text, const quilmo::CharacterMap& map, unsigned seed)
{
    std::minstd_rand random(seed + 1);
    std::vector<unsigned char> in;
    std::string result;
    std::size_t offset = 0;
    for (;;) {
        const std::size_t take = std::min<std::size_t>(text.size() - offset, random() % 300);
        in.insert(in.end(), text.begin() + static_cast<std::ptrdiff_t>(offset),
                  text.begin() + static_cast<std::ptrdiff_t>(offset + take));
        offset += take;
        const bool atEnd = take == 0 && offset == text.size();
        std::vector<unsigned char> out(quilmo::CharacterMap::maxUtf8Output(in.size()));
        std::size_t written = 0;
        const std::size_t used = map.convertUtf8(in.data(), in.size(), atEnd, out.data(), written);
        if (used > in.size() || written > out.size())
            fail("a block reports more than it was given");
        // At most the bytes of one cut-off sequence, or a base letter and
        // the first byte of a mark, may wait for the next block.
        if (!atEnd && in.size() - used > 3)
            fail("a block holds back more than a cut-off sequence");
        if (atEnd && used != in.size())
            fail("the last block leaves bytes unconverted");
        result.append(reinterpret_cast<const char*>(out.data()), written);
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
        if (atEnd)
            return result;
    }
}

std::string passPerPair(std::string_view text, const quilmo::PairTable& table)
{
    std::string bytes(text);
    for (const quilmo::TCharPair& pair : table.pairs())
        quilmo::Replace_char(bytes, pair.Find, pair.ReplaceWith);
    return bytes;
}

const quilmo::CharacterMap& defaultMap()
{
    static const quilmo::CharacterMap map = [] {
        quilmo::PairTable table;
        quilmo::set_default(table);
        return quilmo::CharacterMap(table);
    }();
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t pairCount = data[0] % 64;
    if (size < 1 + 2 * pairCount + 1)
        return 0;
    quilmo::PairTable table;
    for (std::size_t i = 0; i < pairCount; ++i)
        table.append(data[1 + 2 * i], data[2 + 2 * i]);
    const unsigned seed = data[1 + 2 * pairCount];
    const std::size_t textAt = 2 + 2 * pairCount;
    const std::string_view text(reinterpret_cast<const char*>(data + textAt), size - textAt);

    // Code page 1250: the composed map is the table's passes one after another.
    std::string bytes(text);
    quilmo::applyPairs(bytes, table);
    const std::string byPass = passPerPair(text, table);
    if (bytes.size() != text.size() || bytes != byPass)
        fail("the composed byte map differs from the table's passes");

    const quilmo::CharacterMap map(table);
    const std::string converted = map.convertUtf8(text);
    if (converted != referenceConversion(text, map))
        fail("UTF-8 conversion differs from the byte-at-a-time reading");
    if (convertInBlocks(text, map, seed) != converted)
        fail("converting in blocks differs from converting the whole text");

    // Every instruction set the machine has gives the same bytes, also on a
    // text long enough for several vector blocks (of 32 and of 64 bytes),
    // and on that text from an offset, so that the blocks fall elsewhere.
    std::string longer(text);
    while (!text.empty() && longer.size() < 300)
        longer += text;
    const std::string shifted = longer.substr(std::min<std::size_t>(longer.size(), seed % 64));
    quilmo::CharacterMap onPath(table);
    onPath.useVectorPath(quilmo::VectorPath::Scalar);
    const std::string longerConverted = onPath.convertUtf8(longer);
    const std::string shiftedConverted = onPath.convertUtf8(shifted);
    for (const quilmo::VectorPath path : quilmo::availableVectorPaths()) {
        std::string mapped(longer);
        quilmo::applyByteMap(reinterpret_cast<unsigned char*>(mapped.data()), mapped.size(),
                             quilmo::composeByteMap(table), path);
        if (mapped != passPerPair(longer, table))
            fail("a vector path of the byte map differs from the table's passes");
        onPath.useVectorPath(path);
        if (onPath.convertUtf8(text) != converted || onPath.convertUtf8(longer) != longerConverted ||
            onPath.convertUtf8(shifted) != shiftedConverted)
            fail("a vector path of the UTF-8 conversion differs from the scalar one");
        if (convertInBlocks(longer, onPath, seed) != longerConverted)
            fail("a vector path converting in blocks differs from the scalar one");
    }

    // Code page 1250 text decoded to Unicode converts as the bytes do.
    std::string decoded;
    for (unsigned char b : byPass.substr(0, 256))
        putUtf8(decoded, quilmo::cp1250ToUnicode(b));
    std::string original;
    for (unsigned char b : text.substr(0, 256))
        putUtf8(original, quilmo::cp1250ToUnicode(b));
    if (map.convertUtf8(original) != decoded)
        fail("UTF-8 conversion of code page 1250 text differs from the byte conversion");

    std::u16string wide;
    if (toUtf16(text, wide)) {
        const auto result = map.applyToUtf16(wide.data(), wide.size());
        wide.resize(result.size);
        if (fromUtf16(wide) != converted)
            fail("the window's UTF-16 conversion differs from the UTF-8 one");
        if (result.changed != (converted != text))
            fail("the window's UTF-16 conversion misreports whether it changed the text");
    }

    // No ReplaceWith of the default table is a Find, so a second pass changes
    // nothing; unless a letter is followed by a mark that composes with its
    // image (č and U+030C give c and U+030C), so text with such marks is left out.
    const std::string once = defaultMap().convertUtf8(text);
    if (text.find('\xCC') == std::string_view::npos && defaultMap().convertUtf8(once) != once)
        fail("the default table is not idempotent");
    return 0;
}
