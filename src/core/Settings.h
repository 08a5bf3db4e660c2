// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniFile.h"
#include "PairTable.h"

#include <string>
#include <string_view>

// The settings file quilmo.ini: the pair table and the chosen language
// module, as code page 1250 bytes. A file in UTF-8 (see IniFile::isUtf8) is
// read as UTF-8 too; the file is always written in code page 1250.
//
//   [Main]
//   Count=46
//   Language=SLOVAK.DLL
//   [Find]
//   0=<byte>
//   ...
//   [ReplaceWith]
//   0=<byte>
//   ...
namespace quilmo {

inline constexpr const char* kSettingsFileName = "quilmo.ini";

// Fills the table from the settings. Any failure — a negative Count, a Count
// larger than the entries the file holds, a pair value that reads back empty
// — gives the 46 defaults instead, silently. Returns whether the stored
// pairs were used. A Count that is missing or not a number counts as 46.
bool loadPairs(const IniFile& settings, PairTable& table);

// The whole start-up reading of the file's bytes: the table as loadPairs
// fills it and the language as loadLanguage gives it. Bytes that cannot be
// parsed at all (over IniFile::kMaxSize, or out of memory) read as an empty
// file: the 46 defaults and the fallback language.
std::string loadSettings(std::string_view bytes, PairTable& table, std::string_view fallbackLanguage);

// The stored language module, or the fallback when the key is missing.
std::string loadLanguage(const IniFile& settings, std::string_view fallback);

// The whole file for this table and language, in the order the program
// writes it. A pair half that is a blank is written quoted (" "), so it
// reads back as itself; every other byte is written as it is.
std::string writeSettings(const PairTable& table, std::string_view language);

} // namespace quilmo
