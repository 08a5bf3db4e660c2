// SPDX-License-Identifier: GPL-3.0-or-later
#include "VectorKernels.h"

#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUILMO_X86_VECTORS 1
#endif

namespace quilmo::detail {

void prepareUtf8LetterImages(Utf8VectorTables& tables)
{
    tables.letterImages.assign(0x3F04, 0);
    for (unsigned index = 0; index < 256; ++index) {
        // The word of lead and second byte, w & 0x3F03, from the index
        // (lead & 3) << 6 | (second & 0x3F).
        const unsigned word = (index & 0x3Fu) << 8 | index >> 6;
        tables.letterImages[word] =
            static_cast<std::uint16_t>(tables.first[index] | tables.second[index] << 8);
    }
}

#if defined(QUILMO_X86_VECTORS)

namespace {

#define QUILMO_SSSE3 __attribute__((target("ssse3")))

// Blocks are tested, and their letters listed, a region at a time, so that
// the letters are then written in one loop that only ends with the region:
// a loop per block would end, mispredicted, in every block.
constexpr std::size_t kRegion = 2048;
// The bytes between two letters are copied 48 at a time, whatever their
// number (a run of more takes more rounds), then the next letter's image
// overwrites what lies beyond them.
constexpr std::size_t kRun = 48;

// The number of letters in a block's mask. No two are neighbours (a letter
// is followed by its second byte), so each pair of bits holds one at most;
// counted without POPCNT, which a processor with SSSE3 may lack.
constexpr unsigned countLetters(std::uint64_t letters)
{
    std::uint64_t pairs = (letters | letters >> 1) & 0x5555555555555555ull;
    pairs = (pairs & 0x3333333333333333ull) + (pairs >> 2 & 0x3333333333333333ull);
    pairs = (pairs + (pairs >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<unsigned>((pairs * 0x0101010101010101ull) >> 56);
}

static_assert(countLetters(0) == 0 && countLetters(0x5555555555555555ull) == 32 &&
              countLetters(0xAAAAAAAAAAAAAAAAull) == 32 && countLetters(0x8000000000000001ull) == 2);

// Copies the bytes from `from` up to `to` to o; kRun bytes beyond them may
// be overwritten, and kRun bytes beyond `to` must be readable.
inline void copyRun(const unsigned char* in, std::size_t from, std::size_t to, unsigned char*& o)
{
    std::size_t left = to - from;
    for (;;) {
        for (std::size_t k = 0; k < kRun; k += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from + k)));
        if (left <= kRun)
            break;
        o += kRun;
        from += kRun;
        left -= kRun;
    }
    o += left;
}

// One loop per kind of table: where marks compose, a block with a mark (lead
// CC) is left for the general path.
template <bool marksCompose>
QUILMO_SSSE3 std::size_t convertLetters(const Utf8VectorTables& tables, const unsigned char* in,
                                        std::size_t at, std::size_t end, unsigned char*& out)
{
    // x + A0 is above 61, as a signed byte, exactly for the leads C2 to DF;
    // x + BA is above 7B exactly for those of the letters, C2 to C5.
    __m128i toLeads = _mm_set1_epi8(static_cast<char>(0xA0));
    __m128i belowLeads = _mm_set1_epi8(0x61);
    __m128i toLetters = _mm_set1_epi8(static_cast<char>(0xBA));
    __m128i belowLetters = _mm_set1_epi8(0x7B);
    __m128i mark = _mm_set1_epi8(static_cast<char>(0xCC));
    // The continuation bytes 80 to BF are the signed bytes up to BF.
    __m128i continuationLast = _mm_set1_epi8(static_cast<char>(0xBF));
    // Made once: the compiler would otherwise make them again in every block.
    __asm__(""
            : "+x"(toLeads), "+x"(belowLeads), "+x"(toLetters), "+x"(belowLetters), "+x"(mark),
              "+x"(continuationLast));
    const std::uint16_t* const images = tables.letterImages.data();
    unsigned char* o = out;
    // The leads of the last 16 bytes tested: the next block's first byte is
    // the second of a lead in its last.
    __m128i previousLeads = _mm_setzero_si128();
    std::size_t from = at;                  // the first byte not yet written
    std::uint16_t letters[kRegion / 2 + 8]; // of a region, from its start
    // A copy reads kRun bytes beyond the end of the last block, and the test
    // of a block one byte.
    bool more = true;
    while (more) {
        const std::size_t region = at;
        std::size_t count = 0;
        while (at - region < kRegion && at + 64 + kRun + 1 <= end) {
            // The test of the block (unexpectedUtf8) on the bytes themselves,
            // so that only one mask leaves the vector registers: a lead before
            // a byte that is no continuation, or a byte whose top bit is not
            // that of being a lead or the byte after one.
            __m128i unexpected = _mm_setzero_si128();
            __m128i leads = previousLeads;
            std::uint64_t letterLanes = 0;
            for (int part = 0; part < 4; ++part) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at + 16 * part));
                const __m128i next =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at + 16 * part + 1));
                __m128i leadBytes = _mm_cmpgt_epi8(_mm_add_epi8(x, toLeads), belowLeads);
                if constexpr (marksCompose)
                    leadBytes = _mm_andnot_si128(_mm_cmpeq_epi8(x, mark), leadBytes);
                const __m128i afterLeads = _mm_alignr_epi8(leadBytes, leads, 15);
                leads = leadBytes;
                unexpected = _mm_or_si128(unexpected,
                                          _mm_and_si128(leadBytes, _mm_cmpgt_epi8(next, continuationLast)));
                unexpected = _mm_or_si128(unexpected, _mm_xor_si128(x, _mm_or_si128(leadBytes, afterLeads)));
                letterLanes |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(
                                   _mm_cmpgt_epi8(_mm_add_epi8(x, toLetters), belowLetters)))}
                               << (16 * part);
            }
            if (_mm_movemask_epi8(unexpected) != 0) {
                more = false;
                break;
            }
            previousLeads = leads;
            // Eight places written whatever the number of letters, which is
            // rarely more; those beyond it are written over by the next block.
            const auto offset = static_cast<std::uint16_t>(at - region);
            std::uint64_t rest = letterLanes;
            for (int k = 0; k < 8; ++k) {
                letters[count + k] =
                    static_cast<std::uint16_t>(offset + __builtin_ctzll(rest | std::uint64_t{1} << 63));
                rest &= rest - 1;
            }
            for (std::size_t k = count + 8; rest != 0; ++k) {
                letters[k] = static_cast<std::uint16_t>(offset + __builtin_ctzll(rest));
                rest &= rest - 1;
            }
            count += countLetters(letterLanes);
            at += 64;
        }
        more = more && at + 64 + kRun + 1 <= end;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t letter = region + letters[k];
            copyRun(in, from, letter, o);
            std::uint16_t word;
            std::memcpy(&word, in + letter, 2);
            // Both bytes written; the second is written over when the image
            // has one.
            const std::uint16_t image = images[word & 0x3F03];
            std::memcpy(o, &image, 2);
            o += 1 + (image >> 7 & 1);
            from = letter + 2;
        }
        // A letter in the last byte of the region ends beyond it.
        if (from < at) {
            copyRun(in, from, at, o);
            from = at;
        }
    }
    // The last block ends inside a sequence that is no letter: its second byte.
    if ((_mm_movemask_epi8(previousLeads) & 0x8000) != 0 && from == at)
        *o++ = in[from++];
    out = o;
    return from;
}

#undef QUILMO_SSSE3

} // namespace

std::size_t convertUtf8BlocksSsse3(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                                   std::size_t end, unsigned char*& out)
{
    return tables.marksCompose ? convertLetters<true>(tables, in, at, end, out)
                               : convertLetters<false>(tables, in, at, end, out);
}

#else

std::size_t convertUtf8BlocksSsse3(const Utf8VectorTables&, const unsigned char*, std::size_t at, std::size_t,
                                   unsigned char*&)
{
    return at;
}

#endif

} // namespace quilmo::detail
