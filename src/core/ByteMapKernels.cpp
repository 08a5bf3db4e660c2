// SPDX-License-Identifier: GPL-3.0-or-later
#include "VectorKernels.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUILMO_X86_VECTORS 1
#endif

namespace quilmo::detail {

void applyByteMapScalar(unsigned char* data, std::size_t size, const ByteTable& map)
{
    for (std::size_t i = 0; i < size; ++i)
        data[i] = map[data[i]];
}

#if defined(QUILMO_X86_VECTORS)

namespace {

// A shuffle looks up 16 entries, so the map is taken by rows of 16 (the
// byte's high nibble). Only the rows the map changes are looked at: for each,
// the XOR that turns a byte of that row into its image.
struct NibbleRows
{
    int count = 0;
    unsigned char row[16] = {};
    // Packed like row: delta[r] belongs to row[r]. The aligned loads in the kernels need the
    // alignment.
    alignas(16) unsigned char delta[16][16] = {};
};

// Writes each row's XORs into the next free slot and keeps them only if some byte changes;
// otherwise the next row overwrites them. For a map that only turns a-z into A-Z, rows 6 and 7 are
// kept, and the delta for low nibble 1 of row 6 is 0x61 ^ 0x41 = 0x20.
NibbleRows nibbleRows(const ByteTable& map)
{
    NibbleRows rows;
    for (unsigned row = 0; row < 16; ++row) {
        bool changes = false;
        for (unsigned low = 0; low < 16; ++low) {
            const unsigned b = row << 4 | low;
            rows.delta[rows.count][low] = static_cast<unsigned char>(map[b] ^ b);
            changes = changes || map[b] != b;
        }
        if (changes)
            rows.row[rows.count++] = static_cast<unsigned char>(row);
    }
    return rows;
}

} // namespace

__attribute__((target("ssse3"))) void applyByteMapSsse3(unsigned char* data, std::size_t size,
                                                        const ByteTable& map)
{
    const NibbleRows rows = nibbleRows(map);
    if (rows.count == 0)
        return;
    __m128i row[16];
    __m128i delta[16];
    for (int r = 0; r < rows.count; ++r) {
        row[r] = _mm_set1_epi8(static_cast<char>(rows.row[r]));
        delta[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(rows.delta[r]));
    }
    const __m128i nibble = _mm_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // There is no 8-bit shift, so bits of the neighbouring byte slide in and the mask drops
        // them: 0xB7E5 becomes 0x0B7E, then 0x0B and 0x0E.
        const __m128i high = _mm_and_si128(_mm_srli_epi16(x, 4), nibble);
        const __m128i low = _mm_and_si128(x, nibble);
        __m128i change = _mm_setzero_si128();
        // A byte's high nibble matches at most one row, so the ORs never mix two deltas; with no
        // match the change stays 0 and the XOR keeps the byte.
        for (int r = 0; r < rows.count; ++r)
            change = _mm_or_si128(
                change, _mm_and_si128(_mm_cmpeq_epi8(high, row[r]), _mm_shuffle_epi8(delta[r], low)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i), _mm_xor_si128(x, change));
    }
    applyByteMapScalar(data + i, size - i, map);
}

namespace {

// A map that keeps ASCII, as every table of letters does, looks up the upper
// half alone: eight rows of 16, by pairs of shuffles (a shuffle gives 0 where
// its index has the top bit set, so bit 4 picks the row of a pair), then
// blends by bits 5 and 6. A fixed number of steps, however many rows change.
__attribute__((target("avx2"))) void applyUpperHalfAvx2(unsigned char* data, std::size_t size,
                                                        const ByteTable& map)
{
    __m256i delta[8];
    for (int r = 0; r < 8; ++r) {
        alignas(16) unsigned char row[16];
        for (unsigned low = 0; low < 16; ++low) {
            const unsigned b = 0x80u | static_cast<unsigned>(r) << 4 | low;
            row[low] = static_cast<unsigned char>(map[b] ^ b);
        }
        delta[r] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(row)));
    }
    const __m256i top = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        // Shifts by 16-bit lanes: only each byte's top bit is used, or masked.
        const __m256i bit4Clear =
            _mm256_or_si256(_mm256_and_si256(x, nibble), _mm256_and_si256(_mm256_slli_epi16(x, 3), top));
        const __m256i bit4Set = _mm256_xor_si256(bit4Clear, top);
        __m256i pair[4];
        for (int p = 0; p < 4; ++p)
            pair[p] = _mm256_or_si256(_mm256_shuffle_epi8(delta[2 * p], bit4Clear),
                                      _mm256_shuffle_epi8(delta[2 * p + 1], bit4Set));
        const __m256i bit5 = _mm256_slli_epi16(x, 2);
        const __m256i change =
            _mm256_blendv_epi8(_mm256_blendv_epi8(pair[0], pair[1], bit5),
                               _mm256_blendv_epi8(pair[2], pair[3], bit5), _mm256_slli_epi16(x, 1));
        // ASCII bytes stay.
        const __m256i upper = _mm256_cmpgt_epi8(_mm256_setzero_si256(), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + i),
                            _mm256_xor_si256(x, _mm256_and_si256(upper, change)));
    }
    applyByteMapScalar(data + i, size - i, map);
}

bool keepsAscii(const ByteTable& map)
{
    for (unsigned b = 0; b < 128; ++b) {
        if (map[b] != b)
            return false;
    }
    return true;
}

} // namespace

__attribute__((target("avx2"))) void applyByteMapAvx2(unsigned char* data, std::size_t size,
                                                      const ByteTable& map)
{
    if (keepsAscii(map))
        return applyUpperHalfAvx2(data, size, map);
    const NibbleRows rows = nibbleRows(map);
    if (rows.count == 0)
        return;
    __m256i row[16];
    __m256i delta[16];
    for (int r = 0; r < rows.count; ++r) {
        row[r] = _mm256_set1_epi8(static_cast<char>(rows.row[r]));
        delta[r] =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(rows.delta[r])));
    }
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
        const __m256i low = _mm256_and_si256(x, nibble);
        __m256i change = _mm256_setzero_si256();
        for (int r = 0; r < rows.count; ++r)
            change = _mm256_or_si256(change, _mm256_and_si256(_mm256_cmpeq_epi8(high, row[r]),
                                                              _mm256_shuffle_epi8(delta[r], low)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + i), _mm256_xor_si256(x, change));
    }
    applyByteMapScalar(data + i, size - i, map);
}

namespace {

struct Avx512Map
{
    __m512i quarter[4];
};

// Two 128-entry lookups, one per half of the map, chosen by the top bit.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i lookUp(const Avx512Map& map, __m512i x)
{
    // The index uses only the low 7 bits, so both halves are looked up first: 0xC5 reads entry 5
    // of quarter[3], which is map[197].
    const __m512i lowHalf = _mm512_permutex2var_epi8(map.quarter[0], x, map.quarter[1]);
    const __m512i highHalf = _mm512_permutex2var_epi8(map.quarter[2], x, map.quarter[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), lowHalf, highHalf);
}

} // namespace

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void
applyByteMapAvx512(unsigned char* data, std::size_t size, const ByteTable& map)
{
    Avx512Map table;
    for (int q = 0; q < 4; ++q)
        table.quarter[q] = _mm512_loadu_si512(map.data() + 64 * q);
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64)
        _mm512_storeu_si512(data + i, lookUp(table, _mm512_loadu_si512(data + i)));
    // Here 1 to 63 bytes are left, so the shift stays below the mask's 64 bits; 3 bytes give the
    // mask 0b111.
    if (i < size) {
        // Masked: the bytes beyond the end are neither read nor written.
        const __mmask64 tail = (__mmask64{1} << (size - i)) - 1;
        _mm512_mask_storeu_epi8(data + i, tail, lookUp(table, _mm512_maskz_loadu_epi8(tail, data + i)));
    }
}

#else

void applyByteMapSsse3(unsigned char* data, std::size_t size, const ByteTable& map)
{
    applyByteMapScalar(data, size, map);
}
void applyByteMapAvx2(unsigned char* data, std::size_t size, const ByteTable& map)
{
    applyByteMapScalar(data, size, map);
}
void applyByteMapAvx512(unsigned char* data, std::size_t size, const ByteTable& map)
{
    applyByteMapScalar(data, size, map);
}

#endif

} // namespace quilmo::detail
