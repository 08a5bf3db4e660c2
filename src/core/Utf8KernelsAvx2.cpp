// SPDX-License-Identifier: GPL-3.0-or-later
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
// the front of their 8 bytes: for bytes 0 to 7 of a 16-byte lane (base 0)
// or 8 to 15 (base 8). 8 bytes an entry, so that an entry's address is the
// mask scaled by 8, with no shift; two tables, each from its own address.
struct KeepShuffles
{
    alignas(64) std::uint64_t shuffle[256];
};

constexpr KeepShuffles keepShuffles(unsigned base)
{
    KeepShuffles shuffles{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        int taken = 0;
        for (unsigned lane = 0; lane < 8; ++lane) {
            if ((mask >> lane & 1u) != 0)
                shuffles.shuffle[mask] |= std::uint64_t{base + lane} << (8 * taken++);
        }
    }
    return shuffles;
}

constexpr KeepShuffles kKeepLower = keepShuffles(0);
constexpr KeepShuffles kKeepUpper = keepShuffles(8);

#define QUILMO_AVX2 __attribute__((target("avx2,popcnt")))

// The bytes the loop compares and moves by: made once, before the loop, and
// hidden from the compiler there, which would otherwise broadcast them again
// in every block (each broadcast a shuffle, on the ports the lookup needs).
struct Constants
{
    __m256i toLeads;
    __m256i belowLeads;
    __m256i mark;
    __m256i continuationLast;
    __m256i row90;
    __m256i rowStep;
    __m256i rowOpen;
    __m256i lead[4];

    QUILMO_AVX2 Constants()
        // x + A0 is above 61, as a signed byte, exactly for the leads C2 to DF.
        : toLeads(_mm256_set1_epi8(static_cast<char>(0xA0))), belowLeads(_mm256_set1_epi8(0x61)),
          mark(_mm256_set1_epi8(static_cast<char>(0xCC))),
          // The continuation bytes 80 to BF are the signed bytes up to BF.
          continuationLast(_mm256_set1_epi8(static_cast<char>(0xBF))),
          row90(_mm256_set1_epi8(static_cast<char>(0x90))), rowStep(_mm256_set1_epi8(0x10)),
          rowOpen(_mm256_set1_epi8(0x70)),
          // Leads C4, C5, C2, C3: by (lead & 3), the table index's top two bits.
          lead{_mm256_set1_epi8(static_cast<char>(0xC4)), _mm256_set1_epi8(static_cast<char>(0xC5)),
               _mm256_set1_epi8(static_cast<char>(0xC2)), _mm256_set1_epi8(static_cast<char>(0xC3))}
    {
        __asm__(""
                : "+x"(toLeads), "+x"(belowLeads), "+x"(mark), "+x"(continuationLast), "+x"(row90),
                  "+x"(rowStep), "+x"(rowOpen), "+x"(lead[0]), "+x"(lead[1]), "+x"(lead[2]), "+x"(lead[3]));
    }
};

// Entry (lead & 3) << 6 | (second & 0x3F) of a table by rows, for the lead
// in each lane. A shuffle gives 0 where its index has the top bit set, so
// each lane gets four indexes, one for each row of its lead, the second
// byte's low nibble in each and the top bit clear only in the index of the
// row that the second byte's bits 5 and 4 name: a lead's four shuffles need
// only be ORed, with no blend. The lead is then chosen by comparing bytes,
// which gives 0 in lanes without a lead of C2 to C5.
struct LookUp
{
    __m256i row[4];
    __m256i isLead[4];

    QUILMO_AVX2 LookUp(const Constants& c, __m256i x, __m256i second)
    {
        // A continuation byte moved down by each row's start (80, 90, A0,
        // B0) and up to below 0x80: only the byte of that row lands there,
        // low nibble kept; those below the row wrap or saturate to 0x80 and
        // more, those above stay there.
        row[0] = _mm256_sub_epi8(second, c.rowStep);
        const __m256i from90 = _mm256_sub_epi8(second, c.row90);
        row[1] = _mm256_adds_epu8(from90, c.rowOpen);
        const __m256i fromA0 = _mm256_sub_epi8(from90, c.rowStep);
        row[2] = _mm256_adds_epu8(fromA0, c.rowOpen);
        row[3] = _mm256_sub_epi8(fromA0, c.rowStep);
        for (int lead = 0; lead < 4; ++lead)
            isLead[lead] = _mm256_cmpeq_epi8(x, c.lead[lead]);
    }

    // Where no sign changes, the rows of lead C2 are all 0.
    template <bool signsChange> QUILMO_AVX2 __m256i delta(const unsigned char (&table)[16][32]) const
    {
        __m256i result = _mm256_and_si256(leadRows(table, 3), isLead[3]);
        result = _mm256_or_si256(result, _mm256_and_si256(leadRows(table, 0), isLead[0]));
        result = _mm256_or_si256(result, _mm256_and_si256(leadRows(table, 1), isLead[1]));
        if constexpr (signsChange)
            result = _mm256_or_si256(result, _mm256_and_si256(leadRows(table, 2), isLead[2]));
        return result;
    }

private:
    QUILMO_AVX2 __m256i leadRows(const unsigned char (&table)[16][32], int lead) const
    {
        return _mm256_or_si256(_mm256_or_si256(part(table, lead, 0), part(table, lead, 1)),
                               _mm256_or_si256(part(table, lead, 2), part(table, lead, 3)));
    }
    QUILMO_AVX2 __m256i part(const unsigned char (&table)[16][32], int lead, int r) const
    {
        return _mm256_shuffle_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(table[4 * lead + r])),
                                   row[r]);
    }
};

// Writes the bytes of `bytes` whose bit in `kept` is set, in order, 8 at a
// time; up to 8 bytes after them are overwritten.
QUILMO_AVX2 inline unsigned char* storeKept(unsigned char* out, __m256i bytes, std::uint32_t kept)
{
    const __m128i low = _mm256_castsi256_si128(bytes);
    const __m128i high = _mm256_extracti128_si256(bytes, 1);
    const auto pack = [](const std::uint64_t& shuffle) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&shuffle));
    };
    const std::uint32_t m0 = kept & 0xFF, m1 = kept >> 8 & 0xFF, m2 = kept >> 16 & 0xFF, m3 = kept >> 24;
    // Each piece's place from the counts before it, so that only the last
    // addition waits for the one before.
    const std::size_t c0 = static_cast<std::size_t>(_mm_popcnt_u32(m0));
    const std::size_t c01 = c0 + static_cast<std::size_t>(_mm_popcnt_u32(m1));
    const std::size_t c012 = c01 + static_cast<std::size_t>(_mm_popcnt_u32(m2));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(low, pack(kKeepLower.shuffle[m0])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + c0),
                     _mm_shuffle_epi8(low, pack(kKeepUpper.shuffle[m1])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + c01),
                     _mm_shuffle_epi8(high, pack(kKeepLower.shuffle[m2])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + c012),
                     _mm_shuffle_epi8(high, pack(kKeepUpper.shuffle[m3])));
    return out + static_cast<std::size_t>(_mm_popcnt_u32(kept));
}

// One loop per kind of table, so that no block tests what the table allows.
// The same steps as the 64-byte code; the lookup goes by rows of 16 (see
// Utf8VectorRows) and the packing by 8 bytes at a time.
template <bool marksCompose, bool secondBytesChange, bool signsChange>
QUILMO_AVX2 std::size_t convertBlocks(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                                      std::size_t end, unsigned char*& out)
{
    const Utf8VectorRows& rows = tables.rows;
    const Constants c;
    unsigned char* o = out;

    std::uint32_t carried = 0;        // lane 0 is the second byte of the previous block's last lead
    std::uint32_t carriedDropped = 0; // ... whose image is one byte long
    __m256i previousSecondDelta = _mm256_setzero_si256();
    // Counted down, so that the loop keeps no end in a register.
    for (std::size_t blocks = at + 33 <= end ? (end - at - 1) / 32 : 0; blocks != 0; --blocks) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
        if (high == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), x);
            o += 32;
            at += 32;
            continue;
        }
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at + 1));
        __m256i leadLanes = _mm256_cmpgt_epi8(_mm256_add_epi8(x, c.toLeads), c.belowLeads);
        if constexpr (marksCompose)
            leadLanes = _mm256_andnot_si256(_mm256_cmpeq_epi8(x, c.mark), leadLanes);
        const auto leads = static_cast<std::uint32_t>(_mm256_movemask_epi8(leadLanes));
        const auto beforeContinuation =
            ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(next, c.continuationLast)));
        if (unexpectedUtf8<std::uint32_t>(high, leads, beforeContinuation, carried, ~0u) != 0)
            break;
        const LookUp lookUp(c, x, next);
        __m256i result = _mm256_xor_si256(x, lookUp.delta<signsChange>(rows.firstDelta));
        if constexpr (secondBytesChange) {
            // A lead's change of its second byte moves on one lane; lane 0
            // takes lane 31 of the previous block's.
            const __m256i secondDelta = lookUp.delta<signsChange>(rows.secondDelta);
            const __m256i fromPrevious = _mm256_permute2x128_si256(previousSecondDelta, secondDelta, 0x21);
            result = _mm256_xor_si256(result, _mm256_alignr_epi8(secondDelta, fromPrevious, 15));
            previousSecondDelta = secondDelta;
        }
        // An image of one byte (ASCII) drops the sequence's second byte.
        const std::uint32_t toOneByte = leads & ~static_cast<std::uint32_t>(_mm256_movemask_epi8(result));
        o = storeKept(o, result, ~(toOneByte << 1 | carriedDropped));
        carried = leads >> 31;
        carriedDropped = toOneByte >> 31;
        at += 32;
    }
    return finishUtf8Blocks(tables, in, at, carried != 0, carriedDropped != 0, o, out);
}

#undef QUILMO_AVX2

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
