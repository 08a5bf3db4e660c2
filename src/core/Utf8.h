// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace quilmo {

// What a lead byte starts: the sequence's length in bytes (0 for a byte that
// starts none) and the range its second byte must lie in, which rules out
// overlong forms, surrogates and code points beyond U+10FFFF. Every later
// byte lies in 0x80 to 0xBF.
struct Utf8Lead
{
    unsigned length;
    unsigned char lowest;
    unsigned char highest;
};
Utf8Lead utf8Lead(unsigned char byte);

// Writes the UTF-8 of a code point to out (room for four bytes); returns its length.
inline std::size_t encodeUtf8(char32_t c, unsigned char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

// Checks that bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points beyond U+10FFFF), fed in pieces of any size: a sequence may be
// cut between two pieces.
class Utf8Validator
{
public:
    void feed(std::string_view bytes);
    // Ends the input: a sequence still cut off makes it invalid.
    void finish();

    bool isValid() const { return m_valid; }
    bool hasMultiByteSequence() const { return m_multiByte; }

private:
    unsigned m_needed = 0;                           // continuation bytes the current sequence still needs
    unsigned char m_lowest = 0x80, m_highest = 0xBF; // the range of its next byte
    bool m_valid = true;
    bool m_multiByte = false;
};

// Valid UTF-8 holding at least one character outside ASCII: text that is
// almost certainly UTF-8, as code page 1250 text rarely is.
bool looksLikeUtf8(std::string_view bytes);

} // namespace quilmo
