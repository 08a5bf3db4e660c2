// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cp1250.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#if __has_include(<iconv.h>)
#include <iconv.h>
// Without iconv the comparison is skipped, while the round trip test below still runs.
#define QUILMO_HAVE_ICONV 1
#endif

namespace {

#ifdef QUILMO_HAVE_ICONV

// What glibc's converter makes of one code page 1250 byte; nothing when it refuses it.
std::optional<char32_t> iconvDecode(unsigned char byte)
{
    // Naming the byte order keeps iconv from writing a byte order mark, so four bytes hold the
    // whole result.
    iconv_t cd = iconv_open("UTF-32LE", "CP1250");
    // 0xFFFFFFFF lies above the last code point, 0x10FFFF, so it cannot be mistaken for a decoded
    // character.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return char32_t(0xFFFFFFFF);
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = 4;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is looked at, so the refusal path frees the descriptor too.
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        return std::nullopt;
    // Lowest byte first: 0x80 gives AC 20 00 00, which makes 0x20AC.
    return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
}

#endif

} // namespace

TEST(Cp1250, DecodesEveryByteAsGlibcDoes)
{
#ifndef QUILMO_HAVE_ICONV
    GTEST_SKIP() << "no iconv on this platform to compare with";
#else
    const std::set<int> undefined = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int byte = 0; byte < 256; ++byte) {
        const std::optional<char32_t> fromGlibc = iconvDecode(static_cast<unsigned char>(byte));
        // A refused byte passes here, since an empty optional differs from every value.
        ASSERT_NE(fromGlibc, char32_t(0xFFFFFFFF)) << "glibc has no CP1250 converter";
        if (!undefined.count(byte)) {
            ASSERT_TRUE(fromGlibc.has_value()) << "glibc refused byte " << byte;
        }
        // Undefined bytes are expected to keep their number, 0x81 becoming U+0081.
        const char32_t expected = undefined.count(byte) ? char32_t(byte) : *fromGlibc;
        EXPECT_EQ(char32_t(quilmo::cp1250ToUnicode(static_cast<unsigned char>(byte))), expected)
            << "byte " << byte;
    }
#endif
}

TEST(Cp1250, EncodingIsTheInverseOfDecoding)
{
    // A full round trip also shows that no two bytes decode to the same character.
    for (int byte = 0; byte < 256; ++byte) {
        const auto back = quilmo::unicodeToCp1250(quilmo::cp1250ToUnicode(static_cast<unsigned char>(byte)));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, byte);
    }
    EXPECT_FALSE(quilmo::unicodeToCp1250(U'\u00DF' + 0x100).has_value()); // ğ is not in the code page
    EXPECT_FALSE(quilmo::unicodeToCp1250(U'\U0001F600').has_value());
    EXPECT_EQ(quilmo::unicodeToCp1250(U'\u20AC'), 0x80); // €
}
