// SPDX-License-Identifier: GPL-3.0-or-later
#include "VectorKernels.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUILMO_X86_VECTORS 1
#endif

namespace quilmo::detail {

#if defined(QUILMO_X86_VECTORS)

namespace {

// One loop per kind of table, so that no block tests what the table allows.
template <bool marksCompose, bool secondBytesChange>
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"))) std::size_t
convertBlocks(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at, std::size_t end,
              unsigned char*& out)
{
    const __m512i first0 = _mm512_load_si512(tables.first.data());
    const __m512i first1 = _mm512_load_si512(tables.first.data() + 64);
    const __m512i first2 = _mm512_load_si512(tables.first.data() + 128);
    const __m512i first3 = _mm512_load_si512(tables.first.data() + 192);
    const __m512i second0 = _mm512_load_si512(tables.second.data());
    const __m512i second1 = _mm512_load_si512(tables.second.data() + 64);
    const __m512i second2 = _mm512_load_si512(tables.second.data() + 128);
    const __m512i second3 = _mm512_load_si512(tables.second.data() + 192);
    // Lane k takes lane k - 1 of the block's second bytes, lane 0 lane 63 of
    // the previous block's: a lead's image moves on to its second byte.
    alignas(64) unsigned char previousLane[64];
    for (int k = 0; k < 64; ++k)
        previousLane[k] = static_cast<unsigned char>(k == 0 ? 63 : 64 + k - 1);
    const __m512i toNextLane = _mm512_load_si512(previousLane);
    __m512i top2 = _mm512_set1_epi8(static_cast<char>(0xC0));
    __m512i lowestLead = _mm512_set1_epi8(static_cast<char>(0xC2));
    __m512i mark = _mm512_set1_epi8(static_cast<char>(0xCC));
    __m512i leadSpan = _mm512_set1_epi8(0xDF - 0xC2);
    __m512i mappedSpan = _mm512_set1_epi8(4);
    // Kept in registers: the compiler would otherwise broadcast them again
    // from general registers in every block.
    __asm__("" : "+v"(top2), "+v"(lowestLead), "+v"(mark), "+v"(leadSpan), "+v"(mappedSpan));
    unsigned char* o = out;

    // The blocks are 64 bytes apart whatever they hold, so no block's place
    // waits on the one before it; a lead in the last lane takes its second
    // byte from the next block, which the state below carries over to.
    __mmask64 carried = 0;        // lane 0 is the second byte of the previous block's last lead
    __mmask64 carriedMapped = 0;  // ... of a mapped character
    __mmask64 carriedDropped = 0; // ... whose image is one byte long
    __m512i previousSecond = _mm512_setzero_si512();
    while (at + 65 <= end) {
        const __m512i x = _mm512_loadu_si512(in + at);
        const __mmask64 high = _mm512_movepi8_mask(x);
        if (high == 0) {
            _mm512_storeu_si512(o, x);
            o += 64;
            at += 64;
            continue;
        }
        const __m512i next = _mm512_loadu_si512(in + at + 1);
        const __m512i fromLowest = _mm512_sub_epi8(x, lowestLead);
        const __mmask64 leads = _mm512_cmple_epu8_mask(fromLowest, leadSpan);
        // Continuation bytes, 80 to BF, are the signed bytes below C0.
        const __mmask64 beforeContinuation = _mm512_cmplt_epi8_mask(next, top2);
        // Every lead before a continuation byte, every high byte a lead or
        // the byte after one, and (when they compose) no mark.
        __mmask64 unexpected =
            unexpectedUtf8<__mmask64>(high, leads, beforeContinuation, carried, ~__mmask64{0});
        if constexpr (marksCompose)
            unexpected |= _mm512_cmpeq_epi8_mask(x, mark);
        if (unexpected != 0)
            break;
        const __mmask64 mapped = leads & _mm512_cmplt_epu8_mask(fromLowest, mappedSpan);
        // The index of the character whose lead is in lane k: its low bits, and next's.
        const __m512i index = _mm512_ternarylogic_epi64(top2, _mm512_slli_epi16(x, 6), next, 0xCA);
        const __mmask64 upperHalf = _mm512_movepi8_mask(index);
        const __m512i first =
            _mm512_mask_blend_epi8(upperHalf, _mm512_permutex2var_epi8(first0, index, first1),
                                   _mm512_permutex2var_epi8(first2, index, first3));
        __m512i result = _mm512_mask_blend_epi8(mapped, x, first);
        if constexpr (secondBytesChange) {
            const __m512i second =
                _mm512_mask_blend_epi8(upperHalf, _mm512_permutex2var_epi8(second0, index, second1),
                                       _mm512_permutex2var_epi8(second2, index, second3));
            result = _mm512_mask_blend_epi8(mapped << 1 | carriedMapped, result,
                                            _mm512_permutex2var_epi8(previousSecond, toNextLane, second));
            previousSecond = second;
            carriedMapped = mapped >> 63;
        }
        // An image of one byte (ASCII) drops the sequence's second byte.
        const __mmask64 toOneByte = mapped & ~_mm512_movepi8_mask(first);
        const __mmask64 kept = ~(toOneByte << 1 | carriedDropped);
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(kept, result));
        o += _mm_popcnt_u64(kept);
        carried = leads >> 63;
        carriedDropped = toOneByte >> 63;
        at += 64;
    }
    return finishUtf8Blocks(tables, in, at, carried != 0, carriedDropped != 0, o, out);
}

} // namespace

std::size_t convertUtf8BlocksAvx512(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                                    std::size_t end, unsigned char*& out)
{
    if (tables.marksCompose)
        return tables.secondBytesChange ? convertBlocks<true, true>(tables, in, at, end, out)
                                        : convertBlocks<true, false>(tables, in, at, end, out);
    return tables.secondBytesChange ? convertBlocks<false, true>(tables, in, at, end, out)
                                    : convertBlocks<false, false>(tables, in, at, end, out);
}

#else

std::size_t convertUtf8BlocksAvx512(const Utf8VectorTables&, const unsigned char*, std::size_t at,
                                    std::size_t, unsigned char*&)
{
    return at;
}

#endif

} // namespace quilmo::detail
