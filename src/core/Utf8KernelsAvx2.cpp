#include "VectorKernels.h"

#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUILMO_X86_VECTORS 1
#endif

namespace quilmo::detail {

void prepareUtf8VectorRows(Utf8VectorTables& tables)
{
    Utf8VectorRows& rows = tables.rows;
    rows = Utf8VectorRows{};
    for (unsigned row = 0; row < 16; ++row) {
        bool changes = false;
        for (unsigned low = 0; low < 16; ++low) {
            const unsigned index = row << 4 | low;
            // The index's lead byte: its low two bits are the index's top two, of C2 to C5.
            const unsigned lead = 0xC0u | (index >> 6) | ((index >> 6) < 2 ? 4u : 0u);
            const unsigned second = 0x80u | (index & 0x3Fu);
            const unsigned firstDelta = tables.first[index] ^ lead;
            // An image of one byte has no second byte to change: the character's is dropped.
            const unsigned secondDelta = tables.second[index] == 0 ? 0u : tables.second[index] ^ second;
            rows.firstDelta[rows.count][low] = static_cast<unsigned char>(firstDelta);
            rows.secondDelta[rows.count][low] = static_cast<unsigned char>(secondDelta);
            changes = changes || firstDelta != 0 || secondDelta != 0;
        }
        if (!changes)
            continue;
        for (unsigned char& lane : rows.key[rows.count])
            lane = static_cast<unsigned char>(row);
        ++rows.count;
    }
    // What a row not taken left behind belongs to no row.
    for (int r = rows.count; r < 16; ++r) {
        for (unsigned low = 0; low < 16; ++low)
            rows.firstDelta[r][low] = rows.secondDelta[r][low] = 0;
    }
}

#if defined(QUILMO_X86_VECTORS)

namespace {

// For each 8-bit mask of the bytes to keep, the shuffle that packs them to
// the front of their 8 bytes; the second table for the upper 8 bytes of a
// 16-byte lane.
constexpr std::uint64_t keepShuffle(unsigned mask, unsigned base)
{
    std::uint64_t shuffle = 0;
    int taken = 0;
    for (unsigned lane = 0; lane < 8; ++lane) {
        if ((mask >> lane & 1u) != 0)
            shuffle |= std::uint64_t{base + lane} << (8 * taken++);
    }
    return shuffle;
}

struct KeepShuffles
{
    std::uint64_t lower[256];
    std::uint64_t upper[256];
};

constexpr KeepShuffles keepShuffles()
{
    KeepShuffles shuffles{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        shuffles.lower[mask] = keepShuffle(mask, 0);
        shuffles.upper[mask] = keepShuffle(mask, 8);
    }
    return shuffles;
}

constexpr KeepShuffles kKeepShuffles = keepShuffles();

// Writes the bytes of `bytes` whose bit in `kept` is set, in order, 8 at a
// time; up to 8 bytes after them are overwritten.
__attribute__((target("avx2,popcnt"))) inline unsigned char* storeKept(unsigned char* out, __m256i bytes,
                                                                       std::uint32_t kept)
{
    const auto shuffleOf = [](const std::uint64_t& lower, const std::uint64_t& upper) {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&lower));
        return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(&upper)));
    };
    const __m128i lowLane =
        shuffleOf(kKeepShuffles.lower[kept & 0xFF], kKeepShuffles.upper[kept >> 8 & 0xFF]);
    const __m128i highLane =
        shuffleOf(kKeepShuffles.lower[kept >> 16 & 0xFF], kKeepShuffles.upper[kept >> 24]);
    const __m256i packed =
        _mm256_shuffle_epi8(bytes, _mm256_inserti128_si256(_mm256_castsi128_si256(lowLane), highLane, 1));
    const __m128i low = _mm256_castsi256_si128(packed);
    const __m128i high = _mm256_extracti128_si256(packed, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
    out += _mm_popcnt_u32(kept & 0xFF);
    _mm_storeh_pd(reinterpret_cast<double*>(out), _mm_castsi128_pd(low));
    out += _mm_popcnt_u32(kept & 0xFF00);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), high);
    out += _mm_popcnt_u32(kept & 0xFF0000);
    _mm_storeh_pd(reinterpret_cast<double*>(out), _mm_castsi128_pd(high));
    return out + _mm_popcnt_u32(kept >> 24);
}

// One loop per kind of table, so that no block tests what the table allows.
// The same steps as the 64-byte code; the lookup goes by rows of 16 (see
// Utf8VectorRows) and the packing by 8 bytes at a time.
template <bool marksCompose, bool secondBytesChange>
__attribute__((target("avx2,popcnt"))) std::size_t convertBlocks(const Utf8VectorTables& tables,
                                                                 const unsigned char* in, std::size_t at,
                                                                 std::size_t end, unsigned char*& out)
{
    const Utf8VectorRows& rows = tables.rows;
    const __m256i belowLowestLead = _mm256_set1_epi8(static_cast<char>(0xC1));
    const __m256i aboveLastLead = _mm256_set1_epi8(static_cast<char>(0xE0));
    const __m256i aboveLastMapped = _mm256_set1_epi8(static_cast<char>(0xC6));
    const __m256i top2 = _mm256_set1_epi8(static_cast<char>(0xC0));
    const __m256i mark = _mm256_set1_epi8(static_cast<char>(0xCC));
    const __m256i lowTwo = _mm256_set1_epi8(3);
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    unsigned char* o = out;

    std::uint32_t carried = 0;        // lane 0 is the second byte of the previous block's last lead
    std::uint32_t carriedDropped = 0; // ... whose image is one byte long
    __m256i previousSecondDelta = _mm256_setzero_si256();
    while (at + 33 <= end) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
        if (high == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), x);
            o += 32;
            at += 32;
            continue;
        }
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at + 1));
        // Signed bytes: the leads C2 to DF are those above C1 and below E0,
        // the continuation bytes 80 to BF those below C0.
        const __m256i leadLanes =
            _mm256_and_si256(_mm256_cmpgt_epi8(x, belowLowestLead), _mm256_cmpgt_epi8(aboveLastLead, x));
        const auto leads = static_cast<std::uint32_t>(_mm256_movemask_epi8(leadLanes));
        const auto beforeContinuation =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(top2, next)));
        std::uint32_t unexpected = (leads & ~beforeContinuation) | (high ^ (leads | leads << 1 | carried));
        if constexpr (marksCompose)
            unexpected |= static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, mark)));
        if (unexpected != 0)
            break;
        const __m256i mappedLanes = _mm256_and_si256(leadLanes, _mm256_cmpgt_epi8(aboveLastMapped, x));
        // The row of the character whose lead is in lane k: the lead's low
        // two bits and bits 4 and 5 of next; past every row where no mapped
        // character starts.
        const __m256i row =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(x, lowTwo), 2),
                                            _mm256_and_si256(_mm256_srli_epi16(next, 4), lowTwo)),
                            _mm256_andnot_si256(mappedLanes, _mm256_set1_epi8(-1)));
        const __m256i column = _mm256_and_si256(next, lowNibble);
        __m256i firstDelta = _mm256_setzero_si256();
        __m256i secondDelta = _mm256_setzero_si256();
        for (int r = 0; r < rows.count; ++r) {
            const __m256i inRow =
                _mm256_cmpeq_epi8(row, _mm256_load_si256(reinterpret_cast<const __m256i*>(rows.key[r])));
            const __m256i first =
                _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(
                                        _mm_load_si128(reinterpret_cast<const __m128i*>(rows.firstDelta[r]))),
                                    column);
            firstDelta = _mm256_or_si256(firstDelta, _mm256_and_si256(inRow, first));
            if constexpr (secondBytesChange) {
                const __m256i second =
                    _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_load_si128(
                                            reinterpret_cast<const __m128i*>(rows.secondDelta[r]))),
                                        column);
                secondDelta = _mm256_or_si256(secondDelta, _mm256_and_si256(inRow, second));
            }
        }
        __m256i result = _mm256_xor_si256(x, firstDelta);
        if constexpr (secondBytesChange) {
            // A lead's change of its second byte moves on one lane; lane 0
            // takes lane 31 of the previous block's.
            const __m256i fromPrevious = _mm256_permute2x128_si256(previousSecondDelta, secondDelta, 0x21);
            result = _mm256_xor_si256(result, _mm256_alignr_epi8(secondDelta, fromPrevious, 15));
            previousSecondDelta = secondDelta;
        }
        // An image of one byte (ASCII) drops the sequence's second byte.
        const std::uint32_t toOneByte = static_cast<std::uint32_t>(_mm256_movemask_epi8(mappedLanes)) &
                                        ~static_cast<std::uint32_t>(_mm256_movemask_epi8(result));
        o = storeKept(o, result, ~(toOneByte << 1 | carriedDropped));
        carried = leads >> 31;
        carriedDropped = toOneByte >> 31;
        at += 32;
    }
    if (carried != 0) {
        // The last block converted ends inside a sequence: its second byte
        // is written here, so that what is left starts with a whole one.
        if (carriedDropped == 0)
            *o++ = in[at - 1] <= 0xC5 ? tables.second[utf8VectorIndex(in[at - 1], in[at])] : in[at];
        ++at;
    }
    out = o;
    return at;
}

} // namespace

std::size_t convertUtf8BlocksAvx2(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                                  std::size_t end, unsigned char*& out)
{
    if (tables.marksCompose)
        return tables.secondBytesChange ? convertBlocks<true, true>(tables, in, at, end, out)
                                        : convertBlocks<true, false>(tables, in, at, end, out);
    return tables.secondBytesChange ? convertBlocks<false, true>(tables, in, at, end, out)
                                    : convertBlocks<false, false>(tables, in, at, end, out);
}

#else

std::size_t convertUtf8BlocksAvx2(const Utf8VectorTables&, const unsigned char*, std::size_t at, std::size_t,
                                  unsigned char*&)
{
    return at;
}

#endif

} // namespace quilmo::detail
