// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8.h"

namespace quilmo {

Utf8Lead utf8Lead(unsigned char byte)
{
    if (byte < 0x80)
        return {1, 0x80, 0xBF};
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    // E0 with a second byte below A0 would be overlong, and ED with one above 9F a surrogate: ED
    // A0 80 is U+D800.
    if (byte >= 0xE0 && byte <= 0xEF)
        return {3, static_cast<unsigned char>(byte == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(byte == 0xED ? 0x9F : 0xBF)};
    // F0 90 begins at U+10000, F4 8F ends at U+10FFFF.
    if (byte >= 0xF0 && byte <= 0xF4)
        return {4, static_cast<unsigned char>(byte == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(byte == 0xF4 ? 0x8F : 0xBF)};
    return {0, 0, 0};
}

void Utf8Validator::feed(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size() && m_valid; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (m_needed > 0) {
            m_valid = b >= m_lowest && b <= m_highest;
            // Only the second byte's range is narrowed; later bytes take the full one.
            m_lowest = 0x80;
            m_highest = 0xBF;
            --m_needed;
        } else if (b >= 0x80) {
            const Utf8Lead lead = utf8Lead(b);
            m_multiByte = true;
            m_valid = lead.length != 0;
            // A byte that starts nothing wraps this to a huge count, but m_valid is false by then
            // and ends the loop for every later piece too.
            m_needed = lead.length - 1;
            m_lowest = lead.lowest;
            m_highest = lead.highest;
        }
    }
}

void Utf8Validator::finish()
{
    if (m_needed > 0)
        m_valid = false;
}

bool looksLikeUtf8(std::string_view bytes)
{
    Utf8Validator validator;
    validator.feed(bytes);
    validator.finish();
    // Plain ASCII and empty input give false.
    return validator.isValid() && validator.hasMultiByteSequence();
}

} // namespace quilmo
