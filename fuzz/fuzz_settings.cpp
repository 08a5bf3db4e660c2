// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files are hand-edited data: any bytes must load (or fall back)
// without a fault, and whatever the save writes must read back as the same
// table and language.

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

void fail(const char* what, std::string_view detail)
{
    std::fprintf(stderr, "fuzz_settings: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quilmo::IniFile settings = quilmo::IniFile::parse(bytes);

    quilmo::PairTable table;
    quilmo::loadPairs(settings, table);
    const std::string language = quilmo::loadLanguage(settings, kProgramPath);

    // The save's own output.
    const std::string written = quilmo::writeSettings(table, language);
    const quilmo::IniFile reread = quilmo::IniFile::parse(written);
    quilmo::PairTable rereadTable;
    if (!quilmo::loadPairs(reread, rereadTable))
        fail("the saved pairs do not load", written);
    if (rereadTable.pairs() != table.pairs())
        fail("the saved pairs read back different", written);
    if (quilmo::loadLanguage(reread, "") != language)
        fail("the saved language reads back different", language);

    // A hand-edited file written out again keeps what it says.
    const quilmo::IniFile again = quilmo::IniFile::parse(settings.serialize());
    quilmo::PairTable againTable;
    quilmo::loadPairs(again, againTable);
    if (againTable.pairs() != table.pairs() || quilmo::loadLanguage(again, kProgramPath) != language)
        fail("serialising a parsed file changes what it reads as", bytes);
    return 0;
}
