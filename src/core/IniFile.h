#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmo {

// An INI document held in memory, with the read rules of the Windows profile
// functions. Bytes are passed through unchanged (the settings are code page
// 1250); only CR, LF, '[', ']', '=', ';' and blanks have meaning.
//
// Reading text the program itself never writes:
// - blank lines are skipped; lines starting with ';' (after blanks) are
//   comments; a line that is neither a section header nor key=value is
//   skipped;
// - a UTF-8 byte-order mark at the very start is ignored;
// - a file that starts with that mark, or is valid UTF-8 holding a character
//   outside ASCII, is UTF-8 (isUtf8): editors on Linux save so. Values are
//   still returned as bytes; the reader decodes them;
// - LF, CR LF and a missing final line end all end a line;
// - a section that appears twice is one section: lookups use the first
//   occurrence of a key in the first section of that name;
// - section and key names compare case-blind (ASCII) and are trimmed.
// Writing keeps every line it does not change and ends lines with CR LF.
class IniFile
{
public:
    static IniFile parse(std::string_view bytes);
    std::string serialize() const;

    // The value with blanks around it removed, and one pair of matching
    // quotes ('…' or "…") around the rest removed too; for a missing key,
    // the default with its trailing blanks removed. A present, empty value
    // gives empty text, not the default.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The value read as a signed 32-bit integer: leading blanks, an optional
    // sign, decimal digits; "0x"/"0X" (text longer than two characters) or
    // "$" for hexadecimal. Empty text, any other character, or a number out
    // of range gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    bool isUtf8() const { return m_utf8; }
    // The number of key=value lines, in every section.
    std::size_t entryCount() const;

    // Sets the key, adding the section at the end of the file and the key at
    // the end of its section when missing.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

private:
    struct Line {
        enum class Kind { Other, Section, Entry } kind = Kind::Other;
        std::string text; // the whole line as read, for lines kept as they are
        std::string name; // section or key name, trimmed
        std::string value;
    };
    const Line* findEntry(std::string_view section, std::string_view key) const;

    std::vector<Line> m_lines;
    bool m_byteOrderMark = false;
    bool m_utf8 = false;
};

// Parses a whole integer the way ReadInteger does.
bool parseProfileInteger(std::string_view text, std::int32_t& result);

} // namespace quilmo
