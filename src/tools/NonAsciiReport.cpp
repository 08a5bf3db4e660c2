// SPDX-License-Identifier: GPL-3.0-or-later
#include "NonAsciiReport.h"

#include "Cp1250.h"
#include "ShellQuoting.h"
#include "Utf8.h"

#include <cctype>
#include <cinttypes>
#include <cstdlib>
#include <string>

namespace quilmo_convert {

namespace {

std::string utf8Of(std::uint32_t c)
{
    unsigned char bytes[4];
    return std::string(reinterpret_cast<const char*>(bytes), quilmo::encodeUtf8(c, bytes));
}

bool isCombiningMark(std::uint32_t c)
{
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// How the character shows in the list: a mark on a dotted circle, so it
// does not land on the text before it; a character that would act on the
// terminal or reorder the line (U+009B, U+202E) not at all, only its number.
std::string shown(std::uint32_t c)
{
    if (c < 0xA0 || quilmo::isTerminalControl(c))
        return {};
    return (isCombiningMark(c) ? utf8Of(0x25CC) : std::string()) + utf8Of(c) + " ";
}

} // namespace

void NonAsciiReport::count(std::uint32_t character)
{
    // The index maps a character to its position in m_entries, which keeps the order of first
    // meeting. A new entry's position is the size before the push.
    const auto [at, added] = m_index.try_emplace(character, m_entries.size());
    if (added)
        m_entries.push_back({character, 0, m_line});
    ++m_entries[at->second].count;
}

void NonAsciiReport::flushPendingAsBytes()
{
    // kByte lies above every code point, so the stray byte 0xC5 and the character U+00C5 get
    // separate entries.
    for (std::size_t i = 0; i < m_pendingSize; ++i)
        count(kByte | m_pending[i]);
    m_pendingSize = 0;
    m_needed = 0;
}

void NonAsciiReport::add(const unsigned char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = data[i];
        if (m_needed > 0) {
            const bool second = m_pendingSize == 1;
            // The lead byte sets the range of the second byte; later ones may be 0x80 to 0xBF.
            if (b >= (second ? m_lowest : 0x80) && b <= (second ? m_highest : 0xBF)) {
                m_pending[m_pendingSize++] = b;
                if (m_pendingSize == m_needed) {
                    // For C5 82 the mask is 0x7F >> 2 = 0x1F, which leaves 5; 5 << 6 | 2 gives
                    // U+0142.
                    std::uint32_t c = m_pending[0] & (0x7F >> m_needed);
                    for (std::size_t k = 1; k < m_needed; ++k)
                        c = (c << 6) | (m_pending[k] & 0x3F);
                    m_pendingSize = 0;
                    m_needed = 0;
                    count(c);
                }
                continue;
            }
            // The byte that broke the sequence is then examined afresh below, so a newline after a
            // lone lead byte still counts as a line.
            flushPendingAsBytes();
        }
        if (b < 0x80) {
            m_line += b == '\n';
        } else if (!m_utf8) {
            count(quilmo::cp1250ToUnicode(b));
        } else if (const quilmo::Utf8Lead lead = quilmo::utf8Lead(b); lead.length == 0) {
            count(kByte | b);
        } else {
            m_pending[0] = b;
            m_pendingSize = 1;
            m_needed = lead.length;
            m_lowest = lead.lowest;
            m_highest = lead.highest;
        }
    }
}

void NonAsciiReport::finish()
{
    flushPendingAsBytes();
}

namespace {

// The multiplication sign where the locale's characters are UTF-8, as the
// environment's locale variables name it (C.UTF-8, sk_SK.UTF-8), and a
// plain x in the C locale and any other, which cannot show it.
const char* timesSign()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        std::string locale(value);
        for (char& c : locale)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return locale.find("utf-8") != std::string::npos || locale.find("utf8") != std::string::npos
                   ? "\xC3\x97"
                   : "x";
    }
    return "x";
}

} // namespace

void NonAsciiReport::print(std::FILE* stream, const std::string& prefix) const
{
    const char* times = timesSign();
    for (const Entry& entry : m_entries) {
        const std::uint64_t line = entry.firstLine;
        if ((entry.character & kByte) != 0)
            std::fprintf(stream, "%sbyte 0x%02X (not UTF-8) %s%" PRIu64 " (line %" PRIu64 ")\n",
                         prefix.c_str(), entry.character & 0xFF, times, entry.count, line);
        else
            std::fprintf(stream, "%s%sU+%04X %s%" PRIu64 " (line %" PRIu64 ")\n", prefix.c_str(),
                         shown(entry.character).c_str(), entry.character, times, entry.count, line);
    }
}

} // namespace quilmo_convert
