// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace quilmo_convert {

// Counts what is left outside ASCII in an output, fed in blocks: each
// character with its count and the first line it is on, in the order first
// met. UTF-8 output is decoded (a byte that is not part of valid UTF-8 is
// listed as that byte); code page 1250 output is read as the code page.
class NonAsciiReport
{
public:
    explicit NonAsciiReport(bool utf8) : m_utf8(utf8) {}

    void add(const unsigned char* data, std::size_t size);
    // Ends the output: a sequence still cut off is listed as bytes.
    void finish();
    bool isEmpty() const { return m_entries.empty(); }
    // One line per character, each starting with prefix:
    // "ł U+0142 ×3 (line 12)".
    void print(std::FILE* stream, const std::string& prefix) const;

private:
    struct Entry
    {
        std::uint32_t character; // a code point, or kByte + byte
        std::uint64_t count;
        std::uint64_t firstLine;
    };
    static constexpr std::uint32_t kByte = 0x80000000u;

    void count(std::uint32_t character);
    void flushPendingAsBytes();

    bool m_utf8;
    std::vector<Entry> m_entries;
    std::unordered_map<std::uint32_t, std::size_t> m_index;
    std::uint64_t m_line = 1;
    // The UTF-8 sequence being read: its bytes so far and how many it needs.
    unsigned char m_pending[4] = {};
    std::size_t m_pendingSize = 0;
    std::size_t m_needed = 0;
    unsigned char m_lowest = 0x80, m_highest = 0xBF; // the range of its second byte
};

} // namespace quilmo_convert
