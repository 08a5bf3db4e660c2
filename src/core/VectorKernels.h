// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The conversion's vector code, one function per instruction set. Each is
// compiled for its own instruction set only (target attributes), so the rest
// of the library runs on any processor; the callers choose by VectorPath.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quilmo::detail {

using ByteTable = std::array<unsigned char, 256>;

void applyByteMapScalar(unsigned char* data, std::size_t size, const ByteTable& map);
void applyByteMapSsse3(unsigned char* data, std::size_t size, const ByteTable& map);
void applyByteMapAvx2(unsigned char* data, std::size_t size, const ByteTable& map);
void applyByteMapAvx512(unsigned char* data, std::size_t size, const ByteTable& map);

// The images of U+0080 to U+017F, the two-byte sequences with lead bytes C2
// to C5, indexed by the lead's low two bits and the second byte's low six:
// ((lead & 3) << 6) | (second & 0x3F). `first` holds the image's first byte,
// `second` its second byte, or 0 for an image of one byte.
// The 32-byte code looks up 16 entries at a time: it takes the tables by rows
// of 16, the index's high nibble (lead & 3) << 2 | (second >> 4 & 3), each
// row in both 16-byte lanes, as the XOR that turns the character's bytes
// into the image's (the second byte's only where the image has one).
struct Utf8VectorRows
{
    alignas(32) unsigned char firstDelta[16][32] = {};
    alignas(32) unsigned char secondDelta[16][32] = {};
    // Some character of U+0080 to U+00BF (lead C2: signs, no letters) changes.
    bool signsChange = false;
};

struct Utf8VectorTables
{
    alignas(64) ByteTable first{};
    alignas(64) ByteTable second{};
    Utf8VectorRows rows;
    // Marks (U+0300 to U+033F, lead byte CC) compose with the letter before.
    bool marksCompose = false;
    // Some two-byte image has another second byte than its character, as
    // when ô becomes ö; the tables of Slovak and Czech letters have none.
    bool secondBytesChange = false;
    // The 16-byte code takes a letter's image by its two bytes as one
    // little-endian word w, at w & 0x3F03 (the second byte's low six bits and
    // the lead's low two): the image's bytes, first in the low byte. Entries
    // of other words are never read; those read lie in 64 cache lines.
    std::vector<std::uint16_t> letterImages;
};

inline std::size_t utf8VectorIndex(unsigned lead, unsigned second)
{
    return ((lead & 3u) << 6) | (second & 0x3Fu);
}

// Fill tables.rows and tables.letterImages from tables.first and tables.second.
void prepareUtf8VectorRows(Utf8VectorTables& tables);
void prepareUtf8LetterImages(Utf8VectorTables& tables);

// Converts 64-byte blocks from `at`, which starts a sequence, for as long as
// a block holds nothing but ASCII and two-byte sequences (and, when marks
// compose, no mark), and the input holds one byte beyond it; a sequence may
// run on from one block into the next. Returns where it stopped, at the start
// of a sequence; what is left there is for the general path.
std::size_t convertUtf8BlocksAvx512(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                                    std::size_t end, unsigned char*& out);
// The same in 32-byte blocks, with one byte beyond the last.
std::size_t convertUtf8BlocksAvx2(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                                  std::size_t end, unsigned char*& out);
// The same with SSSE3 alone (no POPCNT, no SSE4.1 needed), in 64-byte
// blocks, letter by letter, each followed by 49 bytes of the input (its
// copies read 48 beyond); it may stop one byte beyond the last block, after
// the second byte of a sequence that starts in it.
std::size_t convertUtf8BlocksSsse3(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                                   std::size_t end, unsigned char*& out);

// The test of a block in the UTF-8 kernels, by one bit per byte: nonzero
// unless every lead (of two-byte sequences, C2 to DF, and no mark where marks
// compose) comes before a continuation byte and every other high byte comes
// right after a lead. `carried`: the block's first byte follows the previous
// block's last lead; `lanes`: a bit for each byte of the block.
template <typename Mask>
constexpr Mask unexpectedUtf8(Mask high, Mask leads, Mask beforeContinuation, Mask carried, Mask lanes)
{
    return (leads & ~beforeContinuation) | (high ^ ((leads | leads << 1 | carried) & lanes));
}

// The kernels' last step, after their block loop stopped at `at`: when the
// last block converted ends inside a sequence (its lead in the last byte,
// `carried`), its second byte is written here, unless the image is one byte
// long (`dropped`), so that what is left starts with a whole sequence. Sets
// out to o; returns where the general path goes on.
inline std::size_t finishUtf8Blocks(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                                    bool carried, bool dropped, unsigned char* o, unsigned char*& out)
{
    if (carried) {
        // Leads from C6 on are never mapped: their second byte stays.
        if (!dropped)
            *o++ = in[at - 1] <= 0xC5 ? tables.second[utf8VectorIndex(in[at - 1], in[at])] : in[at];
        ++at;
    }
    out = o;
    return at;
}

} // namespace quilmo::detail
