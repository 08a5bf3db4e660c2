// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include "Cp1250.h"
#include "Utf8.h"

namespace quilmo {

namespace {

std::string pairValue(unsigned char byte)
{
    if (byte == ' ' || byte == '\t')
        return std::string("\"") + static_cast<char>(byte) + "\"";
    return std::string(1, static_cast<char>(byte));
}

// A read trims blanks around a value and drops one pair of matching quotes:
// a value that such a read would change is written inside quotes.
std::string valueReadingBackAsItself(std::string_view value)
{
    const bool blankAtAnEdge = !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                                  value.back() == ' ' || value.back() == '\t');
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return blankAtAnEdge || quoted ? "\"" + std::string(value) + "\"" : std::string(value);
}

// The code page 1250 byte of a value's first character. In a UTF-8 file a
// character may take several bytes; one the code page cannot hold (or bytes
// that are not UTF-8 after all) reads as its bytes, i.e. as a value of more
// than one character, of which the first is taken as in any other value.
unsigned char firstCharacter(std::string_view value, bool isUtf8)
{
    const auto lead = static_cast<unsigned char>(value.front());
    if (!isUtf8 || lead < 0x80)
        return lead;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || value.size() < length || !looksLikeUtf8(value.substr(0, length)))
        return lead;
    char32_t character = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        character = (character << 6) | (static_cast<unsigned char>(value[i]) & 0x3F);
    return unicodeToCp1250(character).value_or(lead);
}

bool readPairs(const IniFile& settings, PairTable& table)
{
    const std::int32_t count = settings.ReadInteger("Main", "Count", 46);
    // Each pair needs two entries of the file, so a larger count cannot be
    // met: refuse it before reserving memory for it.
    if (count < 0 || 2 * static_cast<std::size_t>(count) > settings.entryCount())
        return false;
    table.setLength(count);
    for (const char* section : {"Find", "ReplaceWith"}) {
        for (std::int32_t i = 0; i < count; ++i) {
            const std::string value = settings.ReadString(section, std::to_string(i), " ");
            if (value.empty())
                return false;
            const unsigned char byte = firstCharacter(value, settings.isUtf8());
            if (section[0] == 'F')
                table.setFind(i, byte);
            else
                table.setReplaceWith(i, byte);
        }
    }
    return true;
}

} // namespace

bool loadPairs(const IniFile& settings, PairTable& table)
{
    try {
        if (readPairs(settings, table))
            return true;
    } catch (const std::exception&) {
        // Out of memory or a range error: the same silent fallback.
    }
    set_default(table);
    return false;
}

std::string loadSettings(std::string_view bytes, PairTable& table, std::string_view fallbackLanguage)
{
    try {
        const IniFile settings = IniFile::parse(bytes);
        loadPairs(settings, table);
        return loadLanguage(settings, fallbackLanguage);
    } catch (const std::exception&) {
        set_default(table);
        return std::string(fallbackLanguage);
    }
}

std::string loadLanguage(const IniFile& settings, std::string_view fallback)
{
    return settings.ReadString("Main", "Language", fallback);
}

std::string writeSettings(const PairTable& table, std::string_view language)
{
    IniFile settings;
    settings.WriteInteger("Main", "Count", table.PairCount());
    settings.WriteString("Main", "Language", valueReadingBackAsItself(language));
    for (int i = 0; i < table.PairCount(); ++i)
        settings.WriteString("Find", std::to_string(i), pairValue(table.pair(i).Find));
    for (int i = 0; i < table.PairCount(); ++i)
        settings.WriteString("ReplaceWith", std::to_string(i), pairValue(table.pair(i).ReplaceWith));
    return settings.serialize();
}

} // namespace quilmo
