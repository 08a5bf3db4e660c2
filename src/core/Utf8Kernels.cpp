/*
 * Converts ASCII and two-byte UTF-8 in blocks of 64 bytes, replacing characters with leads C2 to
 * C5 by their images in the caller's tables and copying the rest. A block holding anything else
 * ends the loop; the returned position, with out moved to match, tells the caller where to go on.
 * Each block must start on a character's first byte, so no state passes between blocks.
 */
#include "VectorKernels.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUILMO_X86_VECTORS 1
#endif

namespace quilmo::detail {

#if defined(QUILMO_X86_VECTORS)

// The target attribute allows AVX-512 here whatever the build flags, so the processor must have
// these extensions when this runs. Each store writes 64 bytes at out, even where fewer count.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt"))) std::size_t
convertUtf8BlocksAvx512(const Utf8VectorTables& tables, const unsigned char* in, std::size_t at,
                        std::size_t end, unsigned char*& out)
{
    // Aligned loads: both tables must start on a 64-byte boundary.
    const __m512i first0 = _mm512_load_si512(tables.first.data());
    const __m512i first1 = _mm512_load_si512(tables.first.data() + 64);
    const __m512i first2 = _mm512_load_si512(tables.first.data() + 128);
    const __m512i first3 = _mm512_load_si512(tables.first.data() + 192);
    const __m512i second0 = _mm512_load_si512(tables.second.data());
    const __m512i second1 = _mm512_load_si512(tables.second.data() + 64);
    const __m512i second2 = _mm512_load_si512(tables.second.data() + 128);
    const __m512i second3 = _mm512_load_si512(tables.second.data() + 192);
    // Lane k takes lane k - 1: a lead's image moves to its second byte.
    alignas(64) unsigned char previousLane[64];
    for (int k = 0; k < 64; ++k)
        previousLane[k] = static_cast<unsigned char>(k == 0 ? 0 : k - 1);
    const __m512i toNextLane = _mm512_load_si512(previousLane);
    const __m512i top2 = _mm512_set1_epi8(static_cast<char>(0xC0));
    const __m512i low6 = _mm512_set1_epi8(0x3F);
    const __m512i continuation = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i lowestLead = _mm512_set1_epi8(static_cast<char>(0xC2));
    const __m512i mark = _mm512_set1_epi8(static_cast<char>(0xCC));

    // The lookup reads one byte past the block, hence 65; up to 64 bytes at the end stay
    // unconverted.
    while (at + 65 <= end) {
        const __m512i x = _mm512_loadu_si512(in + at);
        const __mmask64 high = _mm512_movepi8_mask(x);
        if (high == 0) {
            _mm512_storeu_si512(out, x);
            out += 64;
            at += 64;
            continue;
        }
        // Bytes below C2 wrap to large values, so one unsigned comparison finds the leads: C2
        // gives 0, DF gives 1D, 41 gives 7F.
        const __m512i fromLowest = _mm512_sub_epi8(x, lowestLead);
        const __mmask64 leads = _mm512_cmple_epu8_mask(fromLowest, _mm512_set1_epi8(0xDF - 0xC2));
        const __mmask64 continuations = _mm512_cmpeq_epi8_mask(_mm512_and_si512(x, top2), continuation);
        // A lead in the last lane has its second byte in the next block: leave it there.
        const bool lastIsLead = (leads >> 63) != 0;
        const __mmask64 lanes = lastIsLead ? ~__mmask64{0} >> 1 : ~__mmask64{0};
        const __mmask64 blockLeads = leads & lanes;
        const __mmask64 seconds = blockLeads << 1;
        // Each high byte must be a lead or the continuation byte after one. Breaking before any
        // store leaves at and out at the block's start.
        if ((high & lanes) != (blockLeads | seconds) || (seconds & ~continuations) != 0)
            break;
        if (tables.marksCompose && _mm512_mask_cmpeq_epi8_mask(lanes, x, mark) != 0)
            break;
        const __mmask64 mapped = blockLeads & _mm512_cmplt_epu8_mask(fromLowest, _mm512_set1_epi8(4));
        __m512i result = x;
        if (mapped != 0) {
            const __m512i next = _mm512_loadu_si512(in + at + 1);
            // The lead's low two bits, then the second byte's low six: C4 8D gives 0D, C5 A1 gives
            // 61. The shift works on 16-bit units, so top2 clears bits that cross from the
            // neighbouring byte.
            const __m512i index = _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(x, 6), top2),
                                                  _mm512_and_si512(next, low6));
            // Each two-register lookup uses seven index bits; the eighth chooses the table half.
            const __mmask64 upperHalf = _mm512_movepi8_mask(index);
            const __m512i first =
                _mm512_mask_blend_epi8(upperHalf, _mm512_permutex2var_epi8(first0, index, first1),
                                       _mm512_permutex2var_epi8(first2, index, first3));
            result = _mm512_mask_blend_epi8(mapped, result, first);
            if (tables.secondBytesChange) {
                const __m512i second =
                    _mm512_mask_blend_epi8(upperHalf, _mm512_permutex2var_epi8(second0, index, second1),
                                           _mm512_permutex2var_epi8(second2, index, second3));
                result =
                    _mm512_mask_blend_epi8(mapped << 1, result, _mm512_permutexvar_epi8(toNextLane, second));
            }
            // An image of one byte (ASCII) drops the sequence's second byte.
            const __mmask64 dropped = (mapped & ~_mm512_movepi8_mask(first)) << 1;
            const __mmask64 kept = lanes & ~dropped;
            _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(kept, result));
            out += _mm_popcnt_u64(kept);
        } else {
            _mm512_storeu_si512(out, result);
            // A lead in the last lane was stored too, but out stops before it.
            out += lastIsLead ? 63 : 64;
        }
        at += lastIsLead ? 63 : 64;
    }
    return at;
}

#else

std::size_t convertUtf8BlocksAvx512(const Utf8VectorTables&, const unsigned char*, std::size_t at,
                                    std::size_t, unsigned char*&)
{
    // Nothing is converted: at comes back unchanged and out is untouched.
    return at;
}

#endif

} // namespace quilmo::detail
