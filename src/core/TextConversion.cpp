// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextConversion.h"

#include "CanonicalDecompositions.h"
#include "Cp1250.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quilmo {

void Replace_char(std::string& text, unsigned char find, unsigned char replaceWith)
{
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) == find)
            text[i] = static_cast<char>(replaceWith);
    }
}

ByteMap composeByteMap(const PairTable& table)
{
    // Each pair sends every byte that currently ends as Find on to ReplaceWith:
    // exactly what its pass would do to the text the earlier pairs produced.
    ByteMap map;
    for (unsigned b = 0; b < 256; ++b)
        map[b] = static_cast<unsigned char>(b);
    for (const TCharPair& pair : table.pairs()) {
        if (pair.Find == pair.ReplaceWith)
            continue;
        for (unsigned char& result : map) {
            if (result == pair.Find)
                result = pair.ReplaceWith;
        }
    }
    return map;
}

void applyByteMap(unsigned char* data, std::size_t size, const ByteMap& map, VectorPath path)
{
    switch (path) {
    case VectorPath::Scalar:
        return detail::applyByteMapScalar(data, size, map);
    case VectorPath::Ssse3:
        return detail::applyByteMapSsse3(data, size, map);
    case VectorPath::Avx2:
        return detail::applyByteMapAvx2(data, size, map);
    case VectorPath::Avx512:
        return detail::applyByteMapAvx512(data, size, map);
    }
}

void applyPairs(std::string& text, const PairTable& table)
{
    applyByteMap(reinterpret_cast<unsigned char*>(text.data()), text.size(), composeByteMap(table));
}

namespace {

unsigned char* putUtf8(unsigned char* out, char16_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::size_t utf8Length(char16_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

} // namespace

CharacterMap::CharacterMap(const ByteMap& bytes)
{
    for (unsigned c = 0; c < 128; ++c)
        m_ascii[c] = static_cast<char16_t>(c);
    for (unsigned b = 0; b < 256; ++b) {
        if (bytes[b] == b)
            continue;
        const char16_t from = cp1250ToUnicode(static_cast<unsigned char>(b));
        const char16_t to = cp1250ToUnicode(bytes[b]);
        m_identity = false;
        if (from < 0x80) {
            m_ascii[from] = to;
            m_asciiIdentity = false;
            continue;
        }
        unsigned char& page = m_pageIndex[from >> 8];
        if (page == 0) {
            m_pages.emplace_back();
            for (unsigned c = 0; c < 256; ++c)
                m_pages.back()[c] = static_cast<char16_t>((from & 0xFF00) | c);
            page = static_cast<unsigned char>(m_pages.size());
        }
        m_pages[page - 1][from & 0xFF] = to;
    }
    for (const CanonicalDecomposition& letter : kCp1250Decompositions) {
        // A sequence whose letter and base both stay would come out as it went in.
        if (map(letter.composed) == letter.composed && m_ascii[letter.base] == letter.base)
            continue;
        unsigned char& slot = m_markSlot[letter.mark - 0x300u];
        if (slot == 0) {
            m_composed.emplace_back();
            m_composed.back().fill(0);
            slot = static_cast<unsigned char>(m_composed.size());
        }
        m_composed[slot - 1][letter.base] = letter.composed;
        m_isBase[letter.base] = true;
    }
    for (unsigned c = 0x80; c < 0x800; ++c) {
        unsigned char bytes[4] = {};
        const std::size_t length =
            static_cast<std::size_t>(putUtf8(bytes, map(static_cast<char16_t>(c))) - bytes);
        std::uint32_t entry = 0;
        std::memcpy(&entry, bytes, 4);
        m_twoByte[c] = (entry & 0xFFFFFF) | static_cast<std::uint32_t>(length << 24);
        if (c - 0x300u < 0x40u && m_markSlot[c - 0x300u] != 0)
            m_twoByte[c] |= kComposes;
    }
    m_vectorReady = m_asciiIdentity;
    for (unsigned c = 0x80; c < 0x800; ++c) {
        const char16_t image = map(static_cast<char16_t>(c));
        if (c >= 0x180) {
            m_vectorReady = m_vectorReady && image == c;
            continue;
        }
        unsigned char bytes[3] = {};
        const std::size_t length = static_cast<std::size_t>(putUtf8(bytes, image) - bytes);
        m_vectorReady = m_vectorReady && length <= 2;
        const std::size_t index = detail::utf8VectorIndex(0xC0 | (c >> 6), c);
        m_vector.first[index] = bytes[0];
        m_vector.second[index] = length == 2 ? bytes[1] : 0;
        m_vector.secondBytesChange =
            m_vector.secondBytesChange || (length == 2 && bytes[1] != (0x80 | (c & 0x3F)));
    }
    for (const unsigned char slot : m_markSlot)
        m_vector.marksCompose = m_vector.marksCompose || slot != 0;
    detail::prepareUtf8VectorRows(m_vector);
    detail::prepareUtf8LetterImages(m_vector);
}

CharacterMap::Utf16Result CharacterMap::applyToUtf16(char16_t* data, std::size_t size) const
{
    if (m_identity)
        return {size, false};
    std::size_t changes = 0;
    char16_t previous = 0xFFFF; // the character before data[i] as it was read: no base
    std::size_t i = 0;
    // One for one, in place, until the first decomposed letter. Its marks are
    // on page 3, which the code page never maps, so looking for them costs
    // nothing on the pages it does.
    for (; i < size; ++i) {
        const char16_t c = data[i];
        char16_t image = c;
        if (c < 0x80) {
            image = m_ascii[c];
        } else if (const unsigned page = m_pageIndex[c >> 8]; page != 0) {
            image = m_pages[page - 1][c & 0xFF];
        } else if ((c >> 8) == 3 && composedWith(previous, c) != 0) [[unlikely]] {
            break;
        }
        changes += image != c;
        data[i] = image;
        previous = c;
    }
    // From there on a decomposed letter shrinks the text: write behind the
    // read position.
    std::size_t written = i;
    for (; i < size; ++i) {
        const char16_t c = data[i];
        if (const char16_t composed = composedWith(previous, c)) {
            const char16_t image = map(composed);
            if (image != composed) {
                data[written - 1] = image;
                previous = 0xFFFF;
                continue;
            }
            // The letter is not mapped, only its base was: the sequence stays.
            data[written - 1] = previous;
            --changes;
        }
        const char16_t image = map(c);
        changes += image != c;
        data[written++] = image;
        previous = c;
    }
    return {written, changes != 0 || written != size};
}

unsigned char* CharacterMap::putComposed(unsigned char* out, unsigned base, char16_t mark,
                                         char16_t composed) const
{
    // The base was written already, as its own image: take it back.
    out -= utf8Length(m_ascii[base]);
    const char16_t image = map(composed);
    if (image != composed)
        return putUtf8(out, image);
    // The letter is not mapped, only its base was: the sequence stays.
    *out++ = static_cast<unsigned char>(base);
    return putUtf8(out, mark);
}

std::size_t CharacterMap::withoutTrailingBase(const unsigned char* in, std::size_t size) const
{
    // Every mark that composes is U+0300 to U+033F, whose first byte is 0xCC.
    if (size >= 1 && in[size - 1] < 0x80 && m_isBase[in[size - 1]])
        return size - 1;
    if (size >= 2 && in[size - 1] == 0xCC && in[size - 2] < 0x80 && m_isBase[in[size - 2]])
        return size - 2;
    return size;
}

namespace {

#if defined(__SSE2__)
// One bit per byte of the 64 at `in`: set for the non-ASCII bytes.
std::uint64_t highBits64(const unsigned char* in)
{
    const auto bits = [in](int offset) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + offset));
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(block)));
    };
    return bits(0) | bits(16) << 16 | bits(32) << 32 | bits(48) << 48;
}

void copy64(unsigned char* out, const unsigned char* in)
{
    for (int offset = 0; offset < 64; offset += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + offset),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + offset)));
}
#endif

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Bytes up to the next non-ASCII byte, copied 16 (or 8) at a time. The output
// has room for 16 bytes beyond what any input writes, so a whole block may be
// stored and only the ASCII part of it kept.
std::size_t copyAsciiRun(const unsigned char* in, std::size_t size, unsigned char* out)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    while (i + 16 <= size) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
        i += 16;
    }
#else
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        std::memcpy(out + i, &word, 8);
        const std::uint64_t high = word & 0x8080808080808080ULL;
        if (high != 0)
            return i + static_cast<std::size_t>(__builtin_ctzll(high) / 8);
        i += 8;
    }
#endif
    while (i < size && in[i] < 0x80) {
        out[i] = in[i];
        ++i;
    }
    return i;
}

} // namespace

std::size_t CharacterMap::convertUtf8Steps(const Utf8Input& input, std::size_t from, std::size_t stop,
                                           unsigned char*& out, bool& waiting) const
{
    const unsigned char* const in = input.bytes;
    const std::size_t size = input.size;
    const std::size_t available = input.available;
    const bool atEnd = input.atEnd;
    const auto noteInvalid = [&input](std::size_t offset) {
        if (input.firstInvalid != nullptr && *input.firstInvalid == std::string::npos)
            *input.firstInvalid = offset;
    };
    std::size_t i = from;
    while (i < stop) {
#if defined(__SSE2__)
        // The common case, 64 bytes at a time: find the non-ASCII bytes of the
        // chunk first, then copy the ASCII runs between them with fixed 64-byte
        // copies and convert each two-byte sequence through the table. Anything
        // else leaves for the general step below. i + 128 <= size keeps every
        // read in the input; the output, never more than 1.5 times the input
        // consumed while ASCII is unmapped, has room for the fixed copies.
        while (m_asciiIdentity && i < stop && i + 128 <= size) {
            std::uint64_t high = highBits64(in + i);
            std::size_t done = 0; // of the chunk
            bool leave = false;
            while (high != 0) {
                const std::size_t at = static_cast<std::size_t>(__builtin_ctzll(high));
                copy64(out, in + i + done);
                out += at - done;
                const unsigned lead = in[i + at];
                const unsigned next = in[i + at + 1];
                if (lead - 0xC2u > 0xDFu - 0xC2u || (next & 0xC0u) != 0x80u) {
                    done = at;
                    leave = true;
                    break;
                }
                const char16_t character = static_cast<char16_t>(((lead & 0x1Fu) << 6) | (next & 0x3Fu));
                const std::uint32_t entry = m_twoByte[character];
                const unsigned base = (entry & kComposes) != 0 && i + at > 0 ? in[i + at - 1] : 0x80u;
                if (const char16_t composed = composedWith(base, character); composed != 0) [[unlikely]] {
                    out = putComposed(out, base, character, composed);
                } else {
                    std::memcpy(out, &entry, 4);
                    out += (entry >> 24) & 0x7F;
                }
                done = at + 2;
                high &= ~(std::uint64_t{3} << at);
            }
            if (leave) {
                i += done;
                break;
            }
            if (done < 64) {
                copy64(out, in + i + done);
                out += 64 - done;
                done = 64;
            }
            i += done;
        }
#endif
        if (i >= size)
            break;
        if (m_asciiIdentity) {
            const std::size_t run = copyAsciiRun(in + i, size - i, out);
            i += run;
            out += run;
            if (i >= size)
                break;
        }
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            out = putUtf8(out, m_ascii[lead]);
            ++i;
            continue;
        }
        // Code page 1250 holds characters up to U+2122 only, so only two- and
        // three-byte sequences can be mapped; every other byte is copied.
        std::size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        if (length == 0) {
            noteInvalid(i);
            *out++ = lead;
            ++i;
            continue;
        }
        // A sequence cut off by the end of the input waits for the next call.
        if (i + length > available && !atEnd && std::all_of(in + i + 1, in + available, isContinuation)) {
            waiting = true;
            break;
        }
        if (length == 4) {
            // Never mapped; recognised only to tell valid input from invalid.
            const bool valid = i + 3 < size && isContinuation(in[i + 1]) && isContinuation(in[i + 2]) &&
                               isContinuation(in[i + 3]) && (lead != 0xF0 || in[i + 1] >= 0x90) &&
                               (lead != 0xF4 || in[i + 1] < 0x90);
            if (!valid)
                noteInvalid(i);
            const std::size_t copied = valid ? 4 : 1;
            std::memcpy(out, in + i, copied);
            out += copied;
            i += copied;
            continue;
        }
        char16_t character = 0;
        bool valid = false;
        if (length == 2 && i + 1 < size && isContinuation(in[i + 1])) {
            character = static_cast<char16_t>(((lead & 0x1F) << 6) | (in[i + 1] & 0x3F));
            valid = true;
        } else if (length == 3 && i + 2 < size && isContinuation(in[i + 1]) && isContinuation(in[i + 2])) {
            character =
                static_cast<char16_t>(((lead & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F));
            // Rejects overlong forms and surrogates.
            valid = character >= 0x800 && (character < 0xD800 || character > 0xDFFF);
        }
        if (!valid) {
            noteInvalid(i);
            *out++ = lead;
            ++i;
            continue;
        }
        if (length == 2 && (m_twoByte[character] & kComposes) != 0 && i > 0) {
            if (const char16_t composed = composedWith(in[i - 1], character)) {
                out = putComposed(out, in[i - 1], character, composed);
                i += 2;
                continue;
            }
        }
        const char16_t mapped = map(character);
        if (mapped == character) {
            std::memcpy(out, in + i, length);
            out += length;
        } else {
            out = putUtf8(out, mapped);
        }
        i += length;
    }
    return i;
}

std::size_t CharacterMap::convertUtf8(const unsigned char* in, std::size_t size, bool atEnd,
                                      unsigned char* out, std::size_t& outSize,
                                      std::size_t* firstInvalid) const
{
    unsigned char* const outStart = out;
    if (firstInvalid != nullptr)
        *firstInvalid = std::string::npos;
    // A base at the very end waits for the next call, which may start with its mark.
    const std::size_t available = size;
    if (!atEnd)
        size = withoutTrailingBase(in, size);
    const Utf8Input input{in, size, available, atEnd, firstInvalid};
    const bool vectors = m_vectorReady && m_path != VectorPath::Scalar;
    const auto convertBlocks = m_path == VectorPath::Avx512 ? detail::convertUtf8BlocksAvx512
                               : m_path == VectorPath::Avx2 ? detail::convertUtf8BlocksAvx2
                                                            : detail::convertUtf8BlocksSsse3;
    std::size_t i = 0;
    bool waiting = false;
    unsigned declined = 0; // blocks in a row the vector code took none of
    while (i < size && !waiting) {
        std::size_t stop = size;
        if (vectors) {
            // What the vector code declines (marks, longer sequences, invalid
            // bytes, the end) goes one sequence at a time: one block, or more
            // when it keeps declining, as in decomposed text.
            const std::size_t from = i;
            i = convertBlocks(m_vector, in, i, size, out);
            declined = i == from ? std::min(declined + 1, 6u) : 0;
            stop = std::min(size, i + (std::size_t{64} << declined));
        }
        i = convertUtf8Steps(input, i, stop, out, waiting);
    }
    outSize = static_cast<std::size_t>(out - outStart);
    return i;
}

std::string CharacterMap::convertUtf8(std::string_view text) const
{
    std::string result(maxUtf8Output(text.size()), '\0');
    std::size_t written = 0;
    convertUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true,
                reinterpret_cast<unsigned char*>(result.data()), written);
    result.resize(written);
    return result;
}

std::size_t utf16PieceEnd(std::u16string_view text, std::size_t from, std::size_t length)
{
    std::size_t end = std::min(text.size(), from + std::max<std::size_t>(length, 1));
    const auto joinsThePrevious = [](char16_t c) {
        return c - 0x300u < 0x40u || (c >= 0xDC00 && c <= 0xDFFF);
    };
    while (end < text.size() && joinsThePrevious(text[end]))
        ++end;
    return end;
}

} // namespace quilmo
