#pragma once

#include "PairTable.h"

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

// Applies the table to code page 1250 bytes: one pass over the text.
void applyPairs(std::string& text, const PairTable& table);
void applyByteMap(unsigned char* data, std::size_t size, const ByteMap& map);

// The table's effect on Unicode text: a character that a pair's Find byte
// decodes to (code page 1250) becomes the character its ReplaceWith byte
// decodes to; every other character, including those the code page cannot
// hold, passes unchanged.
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
    bool isIdentity() const { return m_identity; }

    // In place; surrogates never change, so the text stays valid UTF-16.
    void applyToUtf16(char16_t* data, std::size_t size) const;

    // Converts UTF-8 from `in` into `out`, which must hold at least
    // maxUtf8Output(size) bytes. Every byte that is not part of a valid
    // sequence of a mapped character is copied unchanged, so any input comes
    // out losslessly. Unless atEnd, a sequence cut off by the end of the input
    // is left unconsumed for the next call. Returns the bytes consumed and
    // sets outSize to the bytes written.
    std::size_t convertUtf8(const unsigned char* in, std::size_t size, bool atEnd, unsigned char* out,
                            std::size_t& outSize) const;
    static constexpr std::size_t maxUtf8Output(std::size_t inSize) { return 3 * inSize + 16; }

    std::string convertUtf8(std::string_view text) const;

private:
    std::array<char16_t, 128> m_ascii{};
    std::array<unsigned char, 256> m_pageIndex{};
    std::vector<std::array<char16_t, 256>> m_pages;
    // For each two-byte sequence's character (U+0080 to U+07FF): the UTF-8 of
    // what it maps to, in the low three bytes, and that length in the top byte.
    std::array<std::uint32_t, 0x800> m_twoByte{};
    bool m_identity = true;
    bool m_asciiIdentity = true;
};

// The length shown to the user: one per character, two per line break (CR LF
// as the code page 1250 text has it). A line break is CR LF, a lone CR or LF,
// or U+2029; a surrogate pair is one character.
std::size_t displayLength(std::u16string_view text);

} // namespace quilmo
