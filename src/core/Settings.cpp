#include "Settings.h"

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
            const auto byte = static_cast<unsigned char>(value.front());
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
