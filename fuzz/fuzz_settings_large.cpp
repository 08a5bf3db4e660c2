// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files at the sizes a hostile or a very long-lived one reaches:
// the input is a pattern whose parts are repeated up to tens of thousands of
// times, with '#' standing for the repetition's number, so a few bytes make
// a file of 65 535 distinct pairs. Reading and writing must stay linear (the run's
// -timeout catches a quadratic step) and within memory (-rss_limit_mb), and
// what the save writes must read back as the same table and language.

#include "IniFile.h"
#include "PairTable.h"
#include "Settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kProgramPath = "/opt/quilmo/bin/quilmo";
// Large enough for the files that once took half a minute to read; small
// enough for thousands of runs a minute.
constexpr std::size_t kMaxExpandedSize = std::size_t(4) << 20;

// The pattern's parts are separated by '\x01': the first, third, ... are
// written once, the second, fourth, ... repeated, each '#' in them written
// as the repetition's number.
std::string expand(std::string_view pattern, unsigned repetitions)
{
    std::string text;
    bool repeated = false;
    while (true) {
        const std::size_t end = pattern.find('\x01');
        const std::string_view part = pattern.substr(0, end);
        const unsigned times = repeated ? repetitions : 1;
        for (unsigned i = 0; i < times && text.size() < kMaxExpandedSize; ++i) {
            for (const char c : part) {
                if (c == '#' && repeated)
                    text += std::to_string(i);
                else
                    text += c;
            }
        }
        if (end == std::string_view::npos)
            return text;
        pattern.remove_prefix(end + 1);
        repeated = !repeated;
    }
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_settings_large: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    // Two bytes of repetitions (up to 65 535), then the pattern.
    const unsigned repetitions = unsigned(data[0]) << 8 | data[1];
    const std::string bytes =
        expand(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), repetitions);

    quilmo::PairTable table;
    const std::string language = quilmo::loadSettings(bytes, table, kProgramPath);

    const std::string written = quilmo::writeSettings(table, language);
    quilmo::PairTable reread;
    if (quilmo::loadSettings(written, reread, "") != language)
        fail("the saved language reads back different");
    if (reread.pairs() != table.pairs())
        fail("the saved pairs read back different");

    // A hand-edited file written out again says the same.
    const quilmo::IniFile settings = quilmo::IniFile::parse(bytes);
    quilmo::PairTable again;
    if (quilmo::loadSettings(settings.serialize(), again, kProgramPath) != language ||
        again.pairs() != table.pairs())
        fail("serialising a parsed file changes what it reads as");
    return 0;
}
