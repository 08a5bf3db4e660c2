#pragma once

#include <string>
#include <string_view>

namespace quilmo_convert {

// Text quoted for a message, its control characters as \xNN: an argument
// typed by mistake or a file name may hold a line break or an escape
// sequence, which must not break the one-line message or drive the terminal.
inline std::string quoted(std::string_view text)
{
    std::string shown = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown + "'";
}

} // namespace quilmo_convert
