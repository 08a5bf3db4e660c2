// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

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

// Must fold exactly as sameName() does, ASCII letters only, or names it calls equal would hash
// apart and not be found.
char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The seed is the section number for entries, so that the same key in many sections spreads over
// the table, and kNone for section names. The cast to unsigned char stops bytes above 0x7F from
// sign-extending into the upper bits.
std::uint32_t foldedHash(std::string_view name, std::uint64_t seed)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL ^ seed;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(folded(c))) * 0x100000001B3ULL;
    // The tables take their index from the low bits; this folds the high bits into them.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash);
}

// The trimmed line must start with '[' and contain ']', as parse() checks. Text after the bracket
// is not part of the name: " [ Main ] x" gives "Main".
std::string_view headerName(std::string_view line)
{
    const std::string_view text = trim(line);
    return trim(text.substr(1, text.find(']') - 1));
}

std::string_view keyName(std::string_view line)
{
    return trim(line.substr(0, line.find('=')));
}

// The item + 1 of the slot whose hash is hash and whose item matches, or 0.
template <typename Slot, typename Matches>
std::uint32_t lookUp(const std::vector<Slot>& slots, std::uint32_t hash, Matches matches)
{
    if (slots.empty())
        return 0;
    // The size is a power of two, so the mask wraps the probe around. store() keeps at least half
    // the slots empty, so the search meets a 0 and stops.
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (slots[i].item == 0)
            return 0;
        if (slots[i].hash == hash && matches(slots[i].item - 1))
            return slots[i].item;
    }
}

// Adds a slot, or points an existing one (same hash, matching item) at the new item.
template <typename Slot, typename Matches>
void store(std::vector<Slot>& slots, std::size_t& used, Slot slot, Matches matches)
{
    // Doubles before more than half the slots would be in use: 16 slots hold 8 items, and the
    // ninth moves them to 32. Old slots keep their full hash, so no name has to be read again.
    if (2 * (used + 1) > slots.size()) {
        std::vector<Slot> grown(std::max<std::size_t>(16, 2 * slots.size()));
        for (const Slot& old : slots) {
            if (old.item == 0)
                continue;
            std::size_t i = old.hash & (grown.size() - 1);
            while (grown[i].item != 0)
                i = (i + 1) & (grown.size() - 1);
            grown[i] = old;
        }
        slots.swap(grown);
    }
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = slot.hash & mask;; i = (i + 1) & mask) {
        if (slots[i].item == 0) {
            slots[i] = slot;
            ++used;
            return;
        }
        if (slots[i].hash == slot.hash && matches(slots[i].item - 1)) {
            slots[i].item = slot.item;
            return;
        }
    }
}

} // namespace

IniFile IniFile::parse(std::string_view bytes)
{
    if (bytes.size() > kMaxSize)
        throw std::length_error("settings file too large");
    IniFile file;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        file.m_byteOrderMark = true;
    }
    file.m_utf8 = file.m_byteOrderMark || looksLikeUtf8(bytes);
    file.m_text.reserve(bytes.size() + bytes.size() / 8 + 2);
    std::uint32_t section = kNone;
    bool firstOfItsName = false;
    while (!bytes.empty()) {
        // CR LF is one line end, and so is a lone CR or LF. A final line end adds no empty line,
        // because the loop stops once bytes is empty.
        std::size_t end = bytes.find_first_of("\r\n");
        std::string_view raw = bytes.substr(0, end);
        if (end == std::string_view::npos) {
            bytes = {};
        } else {
            const std::size_t next =
                bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? end + 2 : end + 1;
            bytes.remove_prefix(next);
        }
        const std::string_view text = trim(raw);
        // A line that starts with '[' but has no ']' is neither a header nor an entry, even with a
        // '=' in it; it is kept as other text and the current section goes on.
        if (!text.empty() && text.front() == '[' && text.find(']') != std::string_view::npos) {
            const std::string_view name = headerName(raw);
            // A repeated header adds no section: its new keys join the first one without the
            // inFirstSection mark, and the header line itself is kept as other text.
            section = file.findSection(name);
            firstOfItsName = section == kNone;
            if (firstOfItsName) {
                section = static_cast<std::uint32_t>(file.m_sections.size());
                const std::uint32_t header = file.appendRecord(raw, Kind::Section, section);
                file.addSection(name, header);
            } else {
                file.appendToOtherRecord(raw);
            }
        } else if (!text.empty() && text.front() != ';' && text.front() != '[' &&
                   text.find('=') != std::string_view::npos) {
            // Counts every line of key form, including repeated keys and those before the first
            // header. Such lines are kept as text but cannot be looked up, so the first of equal
            // keys wins.
            ++file.m_entryLines;
            if (section != kNone && file.findEntry(section, keyName(raw)) == kNone) {
                const std::uint32_t record = file.appendRecord(raw, Kind::Entry, section);
                file.m_records[record].inFirstSection = firstOfItsName;
                file.addEntry(record, foldedHash(keyName(raw), section));
            } else {
                file.appendToOtherRecord(raw);
            }
            // Marks the end of the last key line in the section's first block, where a new key
            // goes. That line may be a repeated key inside an Other record, which later lines
            // extend: with "x=1", "x=2", ";c" the place is offset 3 of the record "x=2", ahead of
            // ";c".
            if (firstOfItsName) {
                const auto last = static_cast<std::uint32_t>(file.m_records.size() - 1);
                file.m_sections[section].endRecord = last;
                file.m_sections[section].endOffset = file.m_records[last].size;
            }
        } else {
            file.appendToOtherRecord(raw);
        }
    }
    return file;
}

std::string IniFile::serialize() const
{
    // Kept, so a second mark that the first one hid stays a part of the first line.
    std::string out = m_byteOrderMark ? "\xEF\xBB\xBF" : "";
    out.reserve(out.size() + m_text.size());
    // Goes by the records, not by m_text, which still holds lines that have since been replaced.
    // Every line end becomes CR LF.
    for (const Record& record : m_records) {
        out += text(record);
        out += "\r\n";
    }
    return out;
}

std::string_view IniFile::text(const Record& record) const
{
    return std::string_view(m_text).substr(record.begin, record.size);
}

std::string_view IniFile::sectionName(std::uint32_t section) const
{
    return headerName(text(m_records[m_sections[section].header]));
}

std::uint32_t IniFile::findSection(std::string_view name) const
{
    return lookUp(m_sectionSlots, foldedHash(name, kNone),
                  [&](std::uint32_t section) { return sameName(sectionName(section), name); }) -
           1;
}

std::uint32_t IniFile::findEntry(std::uint32_t section, std::string_view key) const
{
    return lookUp(m_entrySlots, foldedHash(key, section),
                  [&](std::uint32_t record) {
                      // Different sections can share a hash, so the section is compared as well as
                      // the key.
                      return m_records[record].section == section &&
                             sameName(keyName(text(m_records[record])), key);
                  }) -
           1;
}

std::uint32_t IniFile::findEntry(std::string_view section, std::string_view key) const
{
    const std::uint32_t found = findSection(section);
    return found == kNone ? kNone : findEntry(found, key);
}

// The name must not be indexed yet, since the match below always says no and would add a second
// slot.
void IniFile::addSection(std::string_view name, std::uint32_t header)
{
    const auto section = static_cast<std::uint32_t>(m_sections.size());
    m_sections.push_back({header, header, m_records[header].size});
    std::size_t stored = section; // every section before this one has its slot
    store(m_sectionSlots, stored, Slot{foldedHash(name, kNone), section + 1},
          [](std::uint32_t) { return false; });
}

// The hash must be foldedHash() of this record's key and section, or findEntry() would not reach
// the slot.
void IniFile::addEntry(std::uint32_t record, std::uint32_t hash)
{
    const Record& added = m_records[record];
    store(m_entrySlots, m_indexedEntries, Slot{hash, record + 1}, [&](std::uint32_t other) {
        return m_records[other].section == added.section &&
               sameName(keyName(text(m_records[other])), keyName(text(added)));
    });
}

// Record offsets are 32 bits wide, hence the limit. Growing m_text can move it, so a view from
// text() must not be used after this call.
std::uint32_t IniFile::appendText(std::string_view line)
{
    if (m_text.size() + line.size() + 2 > UINT32_MAX)
        throw std::length_error("settings file too large");
    const auto begin = static_cast<std::uint32_t>(m_text.size());
    m_text += line;
    m_text += "\r\n";
    return begin;
}

std::uint32_t IniFile::appendRecord(std::string_view line, Kind kind, std::uint32_t section)
{
    const std::uint32_t begin = appendText(line);
    m_records.push_back({begin, static_cast<std::uint32_t>(line.size()), section, kind, false});
    return static_cast<std::uint32_t>(m_records.size() - 1);
}

// While parsing, the last record's text ends m_text, so an Other record
// grows in place.
void IniFile::appendToOtherRecord(std::string_view line)
{
    if (m_records.empty() || m_records.back().kind != Kind::Other) {
        appendRecord(line, Kind::Other, kNone);
        return;
    }
    appendText(line);
    m_records.back().size += static_cast<std::uint32_t>(line.size() + 2);
}

std::size_t IniFile::entryCount() const
{
    return m_entryLines;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const
{
    return findEntry(section, key) != kNone;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    const std::uint32_t entry = findEntry(section, key);
    if (entry == kNone) {
        while (!defaultValue.empty() && isBlank(defaultValue.back()))
            defaultValue.remove_suffix(1);
        return std::string(defaultValue);
    }
    const std::string_view line = text(m_records[entry]);
    std::string_view value = trim(line.substr(line.find('=') + 1));
    // Takes off one pair of equal quotes, which is how a value keeps its outer blanks. A lone
    // quote stays, hence the size test.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Accepts leading blanks, a sign, then decimal digits or hexadecimal ones after $ or 0x, with
// nothing trailing. On failure the result is left as it was.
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
    // from_chars takes a minus sign of its own, so "--5" arrives as -5 and the last test refuses
    // it.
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

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const
{
    // A missing key reads as empty text, which is no number, so absent, empty and malformed values
    // all give the default.
    const std::string text = ReadString(section, key, "");
    std::int32_t value = 0;
    return parseProfileInteger(text, value) ? value : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::uint32_t found = findSection(section);
    if (found == kNone) {
        const auto added = static_cast<std::uint32_t>(m_sections.size());
        // addSection() reads the header's record, so that comes first. It sets the section's end
        // at the header, and the assignment below moves the end to the new entry.
        const std::uint32_t header = appendRecord("[" + std::string(section) + "]", Kind::Section, added);
        addSection(section, header);
        const std::uint32_t record =
            appendRecord(std::string(key) + "=" + std::string(value), Kind::Entry, added);
        m_records[record].inFirstSection = true;
        m_sections[added] = {header, record, m_records[record].size};
        addEntry(record, foldedHash(key, added));
        ++m_entryLines;
        return;
    }
    const std::uint32_t entry = findEntry(found, key);
    // A key found only under a repeated header is not changed there. The new line goes into the
    // section's first block, and since parse() keeps the first of equal keys, it then wins over
    // the old one.
    if (entry != kNone && m_records[entry].inFirstSection) {
        Record& record = m_records[entry];
        const std::string line = std::string(keyName(text(record))) + "=" + std::string(value);
        record.size = static_cast<std::uint32_t>(line.size());
        record.begin = appendText(line);
        return;
    }
    const std::string line = std::string(key) + "=" + std::string(value);
    Section& place = m_sections[found];
    const bool atTheEnd =
        place.endRecord + 1 == m_records.size() && place.endOffset == m_records[place.endRecord].size;
    ++m_entryLines;
    if (!atTheEnd) {
        insertByRereading(place, line);
        return;
    }
    const std::uint32_t record = appendRecord(line, Kind::Entry, found);
    m_records[record].inFirstSection = true;
    place.endRecord = record;
    place.endOffset = m_records[record].size;
    addEntry(record, foldedHash(key, found));
}

// A key added inside the file, not at its end: rare (the program writes its
// files from the start), so the file is rebuilt around the new line.
void IniFile::insertByRereading(const Section& section, std::string_view line)
{
    std::string out = m_byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (std::uint32_t i = 0; i < m_records.size(); ++i) {
        const std::string_view recordText = text(m_records[i]);
        if (i == section.endRecord) {
            out += recordText.substr(0, section.endOffset);
            out += "\r\n";
            out += line;
            out += recordText.substr(section.endOffset);
        } else {
            out += recordText;
        }
        out += "\r\n";
    }
    // The encoding was settled when the file was first read; parsing again would judge it from
    // bytes that include the new line. The count already includes that line.
    const bool utf8 = m_utf8;
    const std::size_t entryLines = m_entryLines;
    *this = parse(out);
    m_utf8 = utf8;
    m_entryLines = entryLines;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    // Decimal text, which ReadInteger() turns back into the same value, down to -2147483648.
    WriteString(section, key, std::to_string(value));
}

} // namespace quilmo
