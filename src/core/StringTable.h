// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quilmo {

// A module's string table: UTF-8 text, one entry per line,
//
//     65236 Enter text to convert
//
// the decimal identifier, one space or tab, then the text to the end of the
// line, taken as it stands (spaces included). In the text, \n, \t and \\ stand
// for a line break, a tab and a backslash. Blank lines and lines starting
// with # are skipped; a line that does not start with an identifier from 0 to
// 65535 is skipped too, so a damaged table only loses that entry. When an
// identifier repeats, its first entry counts.
class StringTable
{
public:
    static StringTable parse(std::string_view text);

    // The text of the identifier, or nullptr when the table has none.
    const std::string* find(std::uint16_t id) const;
    std::size_t size() const { return m_texts.size(); }

private:
    std::map<std::uint16_t, std::string> m_texts;
};

// A text cut to at most maxCharacters Unicode characters, never inside a
// UTF-8 sequence.
std::string truncateUtf8(std::string_view text, std::size_t maxCharacters);

// Raised by formatString for a directive it cannot fill.
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const std::string& format);
    const std::string& format() const { return m_format; }

private:
    std::string m_format;
};

// What formatString does with a directive it cannot fill.
enum class UnfilledDirective {
    Raise,        // throws FormatError: the program's messages
    KeepAsWritten // leaves it in the text: the platform's own texts, which
                  // build error messages and so must never fail themselves
};

// The formatting of every text the program shows, its formats coming from
// language modules (untrusted files):
//   - %s or %S takes the next argument; arguments go in as they are, never
//     read as formats, and arguments left over are dropped;
//   - %% is one percent sign;
//   - any other letter after %, a % that ends the format, and a %s past the
//     last argument cannot be filled: see UnfilledDirective.
std::string formatString(std::string_view format, std::initializer_list<std::string_view> arguments,
                         UnfilledDirective unfilled = UnfilledDirective::Raise);

} // namespace quilmo
