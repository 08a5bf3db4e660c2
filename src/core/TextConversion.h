// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PairTable.h"
#include "VectorKernels.h"
#include "VectorPath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmo {

using ByteMap = std::array<unsigned char, 256>;

// Changes, in place, every byte equal to find into replaceWith. The pass the
// table is defined by; the fast paths below must give the same result.
void Replace_char(std::string& text, unsigned char find, unsigned char replaceWith);

// The passes of a table compose: one pass per pair, in table order, equals one
// lookup through this map, whatever the table's length.
ByteMap composeByteMap(const PairTable& table);

// Applies the table to code page 1250 bytes: one pass over the text, on the
// default path (the fastest the machine has) unless told which.
void applyPairs(std::string& text, const PairTable& table);
void applyByteMap(unsigned char* data, std::size_t size, const ByteMap& map,
                  VectorPath path = defaultVectorPath());

// The table's effect on Unicode text: a character that a pair's Find byte
// decodes to (code page 1250) becomes the character its ReplaceWith byte
// decodes to; every other character, including those the code page cannot
// hold, passes unchanged.
//
// Decomposed text (c followed by U+030C COMBINING CARON for č) is met too: a
// base letter directly followed by a combining mark, the two being the
// canonical decomposition of a character the table maps, is that character
// and becomes its image as one character. Marks after it, and every sequence
// that does not compose to a mapped character, stay as they were: the text is
// never normalised beyond the table's letters.
class CharacterMap
{
public:
    explicit CharacterMap(const ByteMap& bytes);
    explicit CharacterMap(const PairTable& table) : CharacterMap(composeByteMap(table)) {}

    char16_t map(char16_t character) const
    {
        if (character < 0x80)
            return m_ascii[character];
        const unsigned page = m_pageIndex[character >> 8];
        return page == 0 ? character : m_pages[page - 1][character & 0xFF];
    }

    // The instruction set convertUtf8 runs on; the default path (the fastest
    // the machine has) unless told otherwise. Every path gives the same bytes.
    void useVectorPath(VectorPath path) { m_path = path; }

    struct Utf16Result
    {
        std::size_t size; // the new length: a decomposed letter shrinks to one
        bool changed;
    };
    // In place; surrogates never change, so the text stays valid UTF-16.
    Utf16Result applyToUtf16(char16_t* data, std::size_t size) const;

    // Converts UTF-8 from `in` into `out`, which must hold at least
    // maxUtf8Output(size) bytes. Every byte that is not part of a valid
    // sequence of a mapped character is copied unchanged, so any input comes
    // out losslessly. Unless atEnd, a sequence cut off by the end of the input
    // is left unconsumed for the next call, and so is a base letter at the
    // end (with a mark's first byte after it) that a mark in the next call
    // may compose with. Returns the bytes consumed and sets outSize to the
    // bytes written. When firstInvalid is given, it is set to the offset of
    // the first byte that is not part of a valid UTF-8 sequence, or to npos.
    std::size_t convertUtf8(const unsigned char* in, std::size_t size, bool atEnd, unsigned char* out,
                            std::size_t& outSize, std::size_t* firstInvalid = nullptr) const;
    static constexpr std::size_t maxUtf8Output(std::size_t inSize) { return 3 * inSize + 16; }

    std::string convertUtf8(std::string_view text) const;

private:
    std::array<char16_t, 128> m_ascii{};
    std::array<unsigned char, 256> m_pageIndex{};
    std::vector<std::array<char16_t, 256>> m_pages;
    // For each two-byte sequence's character (U+0080 to U+07FF): the UTF-8 of
    // what it maps to, in the low three bytes, and that length in the top byte.
    // Bit 31 marks a combining mark that composes with some base.
    std::array<std::uint32_t, 0x800> m_twoByte{};
    static constexpr std::uint32_t kComposes = 0x80000000u;
    // Decomposed letters the table maps: for each mark of U+0300 to U+033F
    // that takes part, by its slot (1-based), the composed letter for each
    // ASCII base, or 0. Entries whose sequence would come out unchanged
    // anyway are left 0.
    std::array<unsigned char, 0x40> m_markSlot{};
    std::vector<std::array<char16_t, 128>> m_composed;
    std::array<bool, 128> m_isBase{};

    char16_t composedWith(unsigned base, char16_t mark) const
    {
        const unsigned slot = mark - 0x300u < 0x40u ? m_markSlot[mark - 0x300u] : 0u;
        return slot == 0 || base >= 0x80 ? char16_t(0) : m_composed[slot - 1][base];
    }
    unsigned char* putComposed(unsigned char* out, unsigned base, char16_t mark, char16_t composed) const;
    std::size_t withoutTrailingBase(const unsigned char* in, std::size_t size) const;

    struct Utf8Input
    {
        const unsigned char* bytes;
        std::size_t size;      // what may be converted now
        std::size_t available; // what was given
        bool atEnd;
        std::size_t* firstInvalid;
    };
    // Converts one sequence after another from `from` until `stop` is reached
    // or a sequence cut off by the end of the input must wait (`waiting`).
    std::size_t convertUtf8Steps(const Utf8Input& input, std::size_t from, std::size_t stop,
                                 unsigned char*& out, bool& waiting) const;

    // The vector path's tables; it runs only when ASCII passes unchanged, the
    // images of U+0080 to U+017F are one or two bytes long and nothing from
    // U+0180 to U+07FF changes, which holds for every table of Slovak and
    // Czech letters.
    detail::Utf8VectorTables m_vector;
    bool m_vectorReady = false;
    VectorPath m_path = defaultVectorPath();

    bool m_identity = true;
    bool m_asciiIdentity = true;
};

// Where a piece of UTF-16 text that starts at `from` and holds about `length`
// characters may end so that converting the pieces one by one gives what
// converting the whole text gives: never before a mark that may compose with
// the character before it, nor inside a surrogate pair.
std::size_t utf16PieceEnd(std::u16string_view text, std::size_t from, std::size_t length);

// The length shown to the user: one per character, two per line break (CR LF
// as the code page 1250 text has it). `characters` leaves the line breaks out.
// The caller counts both as its text box does, so the figure costs nothing
// however long the text is.
constexpr std::size_t displayLength(std::size_t characters, std::size_t lineBreaks)
{
    return characters + 2 * lineBreaks;
}

} // namespace quilmo
