// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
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
//
// Entries are indexed, so reading every key of a file, or writing a file
// key by key, takes time in proportion to its size. Lines that no lookup
// can reach (comments, keys that appear earlier, later headers of a section)
// are kept only as text.
class IniFile
{
public:
    // No settings file is this large; a larger one is refused
    // (std::length_error) before any memory is spent on it.
    static constexpr std::size_t kMaxSize = std::size_t(64) << 20;

    static IniFile parse(std::string_view bytes);
    std::string serialize() const;

    // The value with blanks around it removed, and one pair of matching
    // quotes ('…' or "…") around the rest removed too; for a missing key,
    // the default with its trailing blanks removed. A present, empty value
    // gives empty text, not the default.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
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
    static constexpr std::uint32_t kNone = UINT32_MAX;
    enum class Kind : std::uint8_t { Other, Section, Entry };
    // One or more whole lines of m_text (an Other record may hold several,
    // joined by CR LF). Offsets are 32-bit: the text is bounded by kMaxSize
    // and what writes add.
    struct Record
    {
        std::uint32_t begin;
        std::uint32_t size;
        std::uint32_t section; // index in m_sections; kNone before any header
        Kind kind;
        bool inFirstSection; // an entry under the first header of its section's name
    };
    struct Section
    {
        std::uint32_t header;    // the record of the first header of this name
        std::uint32_t endRecord; // a new key goes after the line ending at
        std::uint32_t endOffset; // this offset of this record's text
    };
    // Open addressing: the hash of what a slot holds, and the record or
    // section index + 1 (0 for an empty slot).
    struct Slot
    {
        std::uint32_t hash;
        std::uint32_t item;
    };

    std::string_view text(const Record& record) const;
    std::string_view sectionName(std::uint32_t section) const;
    std::uint32_t findSection(std::string_view name) const;
    std::uint32_t findEntry(std::uint32_t section, std::string_view key) const;
    std::uint32_t findEntry(std::string_view section, std::string_view key) const;
    void addSection(std::string_view name, std::uint32_t header);
    void addEntry(std::uint32_t record, std::uint32_t hash);
    std::uint32_t appendRecord(std::string_view line, Kind kind, std::uint32_t section);
    void appendToOtherRecord(std::string_view line);
    std::uint32_t appendText(std::string_view line);
    void insertByRereading(const Section& section, std::string_view line);

    std::string m_text; // every line, each followed by CR LF
    std::vector<Record> m_records;
    std::vector<Section> m_sections;
    std::vector<Slot> m_sectionSlots;
    std::vector<Slot> m_entrySlots;
    std::size_t m_entryLines = 0;
    std::size_t m_indexedEntries = 0;
    bool m_byteOrderMark = false;
    bool m_utf8 = false;
};

// Parses a whole integer the way ReadInteger does.
bool parseProfileInteger(std::string_view text, std::int32_t& result);

} // namespace quilmo
