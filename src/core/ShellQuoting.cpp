// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellQuoting.h"

#include "Utf8.h"

namespace quilmo {

namespace {

// The length of the printable character at the start of text, or 0 when it
// must be escaped: a control, a bidirectional control, a separator, or a
// byte that starts no valid UTF-8 sequence.
std::size_t printableLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return isTerminalControl(lead) ? 0 : 1;
    const Utf8Lead shape = utf8Lead(lead);
    if (shape.length == 0 || text.size() < shape.length)
        return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < shape.lowest || second > shape.highest)
        return 0;
    char32_t c = lead & (0x7F >> shape.length);
    for (std::size_t i = 1; i < shape.length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return isTerminalControl(c) ? 0 : shape.length;
}

void appendEscaped(std::string& out, unsigned char byte)
{
    static constexpr std::string_view kNamed = "\a\b\t\n\v\f\r";
    static constexpr std::string_view kLetters = "abtnvfr";
    out += '\\';
    if (const std::size_t named = kNamed.find(static_cast<char>(byte)); named != std::string_view::npos) {
        out += kLetters[named];
        return;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

} // namespace

bool isTerminalControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string shellQuoted(std::string_view text)
{
    // A name whose only trouble is an apostrophe reads best in double
    // quotes, as long as nothing in it means something there.
    bool plain = true;
    for (std::size_t i = 0; i < text.size() && plain;) {
        const std::size_t length = printableLength(text.substr(i));
        plain = length != 0 && text.substr(i, length).find_first_of("\"$`\\!") == std::string_view::npos;
        i += length;
    }
    if (plain && text.find('\'') != std::string_view::npos)
        return "\"" + std::string(text) + "\"";

    std::string out = "'";
    bool escaping = false; // inside $'...'
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = printableLength(text.substr(i));
        if (length == 0) {
            out += escaping ? "" : "'$'";
            escaping = true;
            appendEscaped(out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (escaping) {
            out += "''";
            escaping = false;
        }
        if (text[i] == '\'')
            out += "'\\''";
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out + "'";
}

} // namespace quilmo
