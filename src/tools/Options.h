// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace quilmo_convert {

enum class Encoding { Utf8, Cp1250 };

// What the command line asks for.
struct Options
{
    enum class Action { Convert, Help, Version, ListTables } action = Action::Convert;
    Encoding input = Encoding::Utf8;
    Encoding output = Encoding::Utf8; // the input's, unless --to says otherwise
    std::string settingsPath;
    bool settingsNamed = false;
    std::string outputPath; // -o; empty for standard output
    bool inPlace = false;
    std::string backupSuffix; // -i SUFFIX; empty for no backup
    bool report = false;
    bool check = false;
    std::string tableName;    // --table: a table by name instead of a settings file
    std::string addPairsPath; // --add-pairs: a settings file whose pairs follow the table's
    std::string writeIniPath; // --write-ini: write the table to this settings file, convert nothing
    bool names = false;       // --names: rename the files, not convert what they hold
    bool recursive = false;   // -r
    bool dryRun = false;      // -n
    bool verbose = false;     // -v
    unsigned threads = 0;     // --threads; 0 for Converter::defaultThreads()
    std::vector<std::string> files;
};

// Fills options from the arguments. Returns the one-line reason of a usage
// error, or empty text.
std::string parseOptions(int argc, char** argv, Options& options);

void printUsage();
void printVersion();

} // namespace quilmo_convert
