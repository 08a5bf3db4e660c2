#include "VectorKernels.h"

#include <cstdint>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUILMO_X86_VECTORS 1
#endif

namespace quilmo::detail {

void prepareUtf8VectorRows(Utf8VectorTables& tables)
{
    tables.rows.signsChange = false;
    for (unsigned index = 0; index < 256; ++index) {
        // The index's lead byte: its low two bits are the index's top two, of C2 to C5.
        const unsigned lead = 0xC0u | (index >> 6) | ((index >> 6) < 2 ? 4u : 0u);
        const unsigned second = 0x80u | (index & 0x3Fu);
        // An image of one byte has no second byte to change: the character's is dropped.
        const unsigned secondDelta = tables.second[index] == 0 ? 0u : tables.second[index] ^ second;
        tables.rows.signsChange =
            tables.rows.signsChange || (lead == 0xC2 && (tables.first[index] != lead || secondDelta != 0));
        for (unsigned lane : {0u, 16u}) {
            tables.rows.firstDelta[index >> 4][lane + (index & 15)] =
                static_cast<unsigned char>(tables.first[index] ^ lead);
            tables.rows.secondDelta[index >> 4][lane + (index & 15)] =
                static_cast<unsigned char>(secondDelta);
        }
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

// Entry (lead & 3) << 6 | (second & 0x3F) of a table by rows, for the lead
// in each lane: 16 shuffles, one per row, each taking the lanes whose row it
// is by bit 4 of the second byte (a shuffle gives 0 where its index has the
// top bit set), then blends by bit 5 and by the lead's two bits.
struct LookUpIndex
{
    __m256i bit4Clear; // the column, or a top bit where bit 4 is set
    __m256i bit4Set;
    __m256i bit5;
    __m256i leadBit0;
    __m256i leadBit1;

    __attribute__((target("avx2"))) LookUpIndex(__m256i lead, __m256i second)
    {
        // Shifts by 16-bit lanes: only the top bit of each byte is used, or masked.
        const __m256i top = _mm256_set1_epi8(static_cast<char>(0x80));
        bit4Clear = _mm256_or_si256(_mm256_and_si256(second, _mm256_set1_epi8(0x0F)),
                                    _mm256_and_si256(_mm256_slli_epi16(second, 3), top));
        bit4Set = _mm256_xor_si256(bit4Clear, top);
        bit5 = _mm256_slli_epi16(second, 2);
        leadBit0 = _mm256_slli_epi16(lead, 7);
        leadBit1 = _mm256_slli_epi16(lead, 6);
    }

    // Where no sign changes, the rows of lead C2 (low bits 2) are all 0.
    template <bool signsChange>
    __attribute__((target("avx2"))) __m256i lookUp(const unsigned char (&table)[16][32]) const
    {
        const __m256i signsOrC3 =
            signsChange ? _mm256_blendv_epi8(leadRows(table, 2), leadRows(table, 3), leadBit0)
                        : _mm256_blendv_epi8(_mm256_setzero_si256(), leadRows(table, 3), leadBit0);
        return _mm256_blendv_epi8(_mm256_blendv_epi8(leadRows(table, 0), leadRows(table, 1), leadBit0),
                                  signsOrC3, leadBit1);
    }

private:
    // Rows row (bit 4 clear) and row + 1 (bit 4 set).
    __attribute__((target("avx2"))) __m256i rowPair(const unsigned char (&table)[16][32], int row) const
    {
        return _mm256_or_si256(
            _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(table[row])), bit4Clear),
            _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(table[row + 1])),
                                bit4Set));
    }
    // The four rows of a lead, by its low two bits.
    __attribute__((target("avx2"))) __m256i leadRows(const unsigned char (&table)[16][32], int lowBits) const
    {
        return _mm256_blendv_epi8(rowPair(table, 4 * lowBits), rowPair(table, 4 * lowBits + 2), bit5);
    }
};

// The shuffle of a 16-byte lane, from the masks of its two halves.
inline __m128i laneShuffle(unsigned lowerMask, unsigned upperMask)
{
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kKeepShuffles.lower[lowerMask]));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low),
                                         reinterpret_cast<const double*>(&kKeepShuffles.upper[upperMask])));
}

// Writes the bytes of `bytes` whose bit in `kept` is set, in order, 8 at a
// time; up to 8 bytes after them are overwritten.
__attribute__((target("avx2,popcnt"))) inline unsigned char* storeKept(unsigned char* out, __m256i bytes,
                                                                       std::uint32_t kept)
{
    const __m128i lowLane = laneShuffle(kept & 0xFF, kept >> 8 & 0xFF);
    const __m128i highLane = laneShuffle(kept >> 16 & 0xFF, kept >> 24);
    const __m256i packed =
        _mm256_shuffle_epi8(bytes, _mm256_inserti128_si256(_mm256_castsi128_si256(lowLane), highLane, 1));
    const __m128i low = _mm256_castsi256_si128(packed);
    const __m128i high = _mm256_extracti128_si256(packed, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
    out += _mm_popcnt_u32(kept & 0xFF);
    // (The upper halves are moved down and stored as the lower ones: a
    // store of a double's half would want an address a double may have.)
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(low, low));
    out += _mm_popcnt_u32(kept & 0xFF00);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), high);
    out += _mm_popcnt_u32(kept & 0xFF0000);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(high, high));
    return out + _mm_popcnt_u32(kept >> 24);
}

// One loop per kind of table, so that no block tests what the table allows.
// The same steps as the 64-byte code; the lookup goes by rows of 16 (see
// Utf8VectorRows) and the packing by 8 bytes at a time.
template <bool marksCompose, bool secondBytesChange, bool signsChange>
__attribute__((target("avx2,popcnt"))) std::size_t convertBlocks(const Utf8VectorTables& tables,
                                                                 const unsigned char* in, std::size_t at,
                                                                 std::size_t end, unsigned char*& out)
{
    const Utf8VectorRows& rows = tables.rows;
    const __m256i belowLowestLead = _mm256_set1_epi8(static_cast<char>(0xC1));
    const __m256i aboveLastLead = _mm256_set1_epi8(static_cast<char>(0xE0));
    __m256i aboveLastMapped = _mm256_set1_epi8(static_cast<char>(0xC6));
    const __m256i top2 = _mm256_set1_epi8(static_cast<char>(0xC0));
    __m256i mark = _mm256_set1_epi8(static_cast<char>(0xCC));
    // Kept in registers: the compiler would otherwise broadcast these two
    // again from general registers in every block (pinning more of them
    // costs spills in the lookup instead).
    __asm__("" : "+x"(aboveLastMapped), "+x"(mark));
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
        const LookUpIndex index(x, next);
        const __m256i firstDelta = _mm256_and_si256(mappedLanes, index.lookUp<signsChange>(rows.firstDelta));
        __m256i secondDelta = _mm256_setzero_si256();
        if constexpr (secondBytesChange)
            secondDelta = _mm256_and_si256(mappedLanes, index.lookUp<signsChange>(rows.secondDelta));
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
    using Kernel = std::size_t (*)(const Utf8VectorTables&, const unsigned char*, std::size_t, std::size_t,
                                   unsigned char*&);
    // By marksCompose, secondBytesChange and signsChange.
    constexpr Kernel kernels[2][2][2] = {
        {{convertBlocks<false, false, false>, convertBlocks<false, false, true>},
         {convertBlocks<false, true, false>, convertBlocks<false, true, true>}},
        {{convertBlocks<true, false, false>, convertBlocks<true, false, true>},
         {convertBlocks<true, true, false>, convertBlocks<true, true, true>}},
    };
    return kernels[tables.marksCompose][tables.secondBytesChange][tables.rows.signsChange](tables, in, at,
                                                                                           end, out);
}

#else

std::size_t convertUtf8BlocksAvx2(const Utf8VectorTables&, const unsigned char*, std::size_t at, std::size_t,
                                  unsigned char*&)
{
    return at;
}

#endif

} // namespace quilmo::detail
