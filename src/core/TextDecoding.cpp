// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextDecoding.h"

#include "Cp1250.h"

namespace quilmo {

namespace {

// Turns a file's raw bytes into UTF-16, or into nullopt when they do not read as text.
// decodeTextFile passes the bytes to decodeBytes, where a byte order mark picks the decoder and
// unmarked bytes are tried as strict UTF-8, then as code page 1250. Whichever decoder succeeds,
// its result must still pass the control character check.
bool isTextCharacter(char16_t character)
{
    if (character >= 0x20)
        return true;
    switch (character) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x1A: // end of file mark of DOS editors
    case 0x1B: // escape, as in terminal colour codes
        return true;
    default:
        return false;
    }
}

// Expects a code point up to U+10FFFF that is no surrogate; decodeUtf8 checks both before calling.
void appendCodePoint(std::u16string& text, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        text.push_back(static_cast<char16_t>(codePoint));
    } else {
        // U+1F600 leaves 0xF600: the upper bits 0x3D give 0xD83D, the lower ten bits 0x200 give
        // 0xDE00.
        codePoint -= 0x10000;
        text.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<std::u16string> decodeUtf8(std::string_view bytes)
{
    std::u16string text;
    // Enough for any input: UTF-16 takes at most one unit per UTF-8 byte.
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        } else {
            return std::nullopt;
        }
        // Keeps the reads of the loop below inside the input.
        if (bytes.size() - i < static_cast<std::size_t>(length))
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The bytes C0 AF decode to 0x2F, below the 0x80 a two-byte form must reach, and are
        // refused as overlong.
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return std::nullopt;
        appendCodePoint(text, codePoint);
        i += static_cast<std::size_t>(length);
    }
    return text;
}

std::optional<std::u16string> decodeUtf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first)));
    }
    // Surrogates must come as a high one directly followed by a low one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return std::nullopt;
            // Steps over the low half, which the check above would otherwise refuse as unpaired.
            ++i;
        }
    }
    return text;
}

std::optional<std::u16string> decodeCp1250(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const char16_t character = cp1250ToUnicode(static_cast<unsigned char>(byte));
        // The undefined bytes decode to C1 controls, which no real text holds.
        if (character >= 0x80 && character < 0xA0)
            return std::nullopt;
        text.push_back(character);
    }
    return text;
}

std::optional<std::u16string> decodeBytes(std::string_view bytes)
{
    // A mark is final: when its decoder fails, no other is tried.
    if (bytes.starts_with("\xFF\xFE"))
        return decodeUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return decodeUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return decodeUtf8(bytes.substr(3));
    // UTF-8 goes first because code page 1250 accepts nearly any bytes: the UTF-8 of č, C4 8D,
    // would come out as ÄŤ.
    if (auto text = decodeUtf8(bytes))
        return text;
    return decodeCp1250(bytes);
}

} // namespace

std::optional<std::u16string> decodeTextFile(std::string_view bytes)
{
    auto text = decodeBytes(bytes);
    if (!text)
        return std::nullopt;
    // This also refuses unmarked UTF-16 of ASCII letters, whose zero bytes pass as UTF-8 but
    // decode to U+0000. Empty input gives an empty text, not nullopt.
    for (const char16_t character : *text) {
        if (!isTextCharacter(character))
            return std::nullopt;
    }
    return text;
}

} // namespace quilmo
