#include "IniFile.h"

#include "Utf8.h"

#include <charconv>
#include <limits>

namespace quilmo {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

IniFile IniFile::parse(std::string_view bytes)
{
    IniFile file;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        file.m_byteOrderMark = true;
    }
    file.m_utf8 = file.m_byteOrderMark || looksLikeUtf8(bytes);
    while (!bytes.empty()) {
        std::size_t end = bytes.find_first_of("\r\n");
        std::string_view raw = bytes.substr(0, end);
        if (end == std::string_view::npos) {
            bytes = {};
        } else {
            const std::size_t next = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
            bytes.remove_prefix(next);
        }
        Line line;
        line.text = std::string(raw);
        const std::string_view text = trim(raw);
        if (!text.empty() && text.front() == '[') {
            const std::size_t close = text.find(']');
            if (close != std::string_view::npos) {
                line.kind = Line::Kind::Section;
                line.name = std::string(trim(text.substr(1, close - 1)));
            }
        } else if (!text.empty() && text.front() != ';') {
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos) {
                line.kind = Line::Kind::Entry;
                line.name = std::string(trim(text.substr(0, equals)));
                line.value = std::string(raw.substr(raw.find('=') + 1));
            }
        }
        file.m_lines.push_back(std::move(line));
    }
    return file;
}

std::string IniFile::serialize() const
{
    // Kept, so a second mark that the first one hid stays a part of the first line.
    std::string out = m_byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (const Line& line : m_lines) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

const IniFile::Line* IniFile::findEntry(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (line.kind == Line::Kind::Section)
            inSection = sameName(line.name, section);
        else if (inSection && line.kind == Line::Kind::Entry && sameName(line.name, key))
            return &line;
    }
    return nullptr;
}

std::size_t IniFile::entryCount() const
{
    std::size_t count = 0;
    for (const Line& line : m_lines)
        count += line.kind == Line::Kind::Entry ? 1 : 0;
    return count;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const
{
    return findEntry(section, key) != nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const Line* entry = findEntry(section, key);
    if (entry == nullptr) {
        while (!defaultValue.empty() && isBlank(defaultValue.back()))
            defaultValue.remove_suffix(1);
        return std::string(defaultValue);
    }
    std::string_view value = trim(entry->value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool parseProfileInteger(std::string_view text, std::int32_t& result)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size() || magnitude < 0)
        return false;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // A hexadecimal number fills the 32 bits as they stand ($FFFFFFFF is -1).
    if (base == 16 && !negative && value <= 0xFFFFFFFFLL) {
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return true;
    }
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    result = static_cast<std::int32_t>(value);
    return true;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    const std::string text = ReadString(section, key, "");
    std::int32_t value = 0;
    return parseProfileInteger(text, value) ? value : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string text = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    std::size_t sectionEnd = std::string::npos; // index after the last line of the section
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        if (line.kind == Line::Kind::Section) {
            if (inSection)
                break;
            inSection = sameName(line.name, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            if (line.kind == Line::Kind::Entry && sameName(line.name, key)) {
                line.value = std::string(value);
                line.text = std::string(line.name) + "=" + std::string(value);
                return;
            }
            if (line.kind == Line::Kind::Entry)
                sectionEnd = i + 1;
        }
    }
    Line entry{Line::Kind::Entry, text, std::string(key), std::string(value)};
    if (sectionEnd == std::string::npos) {
        m_lines.push_back({Line::Kind::Section, "[" + std::string(section) + "]", std::string(section), {}});
        m_lines.push_back(std::move(entry));
    } else {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), std::move(entry));
    }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

} // namespace quilmo
