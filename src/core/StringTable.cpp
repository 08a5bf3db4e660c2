// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringTable.h"

#include <charconv>

namespace quilmo {

namespace {

std::string unescape(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        // Both characters are consumed together, so an escaped backslash followed by n gives a
        // backslash and n, not a line break. Unknown escapes keep their backslash.
        switch (text[++i]) {
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            result += '\\';
            result += text[i];
        }
    }
    return result;
}

} // namespace

StringTable StringTable::parse(std::string_view text)
{
    StringTable table;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        unsigned id = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), id);
        // Skips lines that do not start with a digit, and ids above 65535, which the cast below
        // would wrap.
        if (error != std::errc() || id > 0xFFFF)
            continue;
        std::string_view value(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
        if (!value.empty() && value.front() != ' ' && value.front() != '\t')
            continue;
        // Only one blank separates id and text; further ones belong to the text. A bare id gives
        // an empty text.
        if (!value.empty())
            value.remove_prefix(1);
        table.m_texts.emplace(static_cast<std::uint16_t>(id), unescape(value));
    }
    return table;
}

// The pointer leads into the table and must not outlive it.
const std::string* StringTable::find(std::uint16_t id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

std::string truncateUtf8(std::string_view text, std::size_t maxCharacters)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80)
            continue;
        // Tested only at the start of a character, so none is split: "čaj" cut to 2 stops at byte
        // 3, before the j.
        if (characters == maxCharacters)
            return std::string(text.substr(0, i));
        ++characters;
    }
    return std::string(text);
}

FormatError::FormatError(const std::string& format)
    : std::runtime_error("Format '" + format + "' invalid or incompatible with argument"), m_format(format)
{
}

std::string formatString(std::string_view format, std::initializer_list<std::string_view> arguments,
                         UnfilledDirective unfilled)
{
    std::string result;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            result += format[i];
            continue;
        }
        if (i + 1 == format.size()) {
            if (unfilled == UnfilledDirective::Raise)
                throw FormatError(std::string(format));
            result += '%';
            continue;
        }
        const char directive = format[++i];
        if (directive == '%') {
            result += '%';
        } else if ((directive == 's' || directive == 'S') && next != arguments.end()) {
            // Inserted text is not scanned again, so a % inside an argument stays as it is.
            // Surplus arguments are ignored.
            result += *next++;
        } else if (unfilled == UnfilledDirective::Raise) {
            throw FormatError(std::string(format));
        } else {
            // With one argument "3", "%s of %s" becomes "3 of %s".
            result += '%';
            result += directive;
        }
    }
    return result;
}

} // namespace quilmo
