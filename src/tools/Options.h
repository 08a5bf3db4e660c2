#pragma once

#include <string>
#include <vector>

namespace quilmo_convert {

enum class Encoding { Utf8, Cp1250 };

// What the command line asks for.
struct Options
{
    enum class Action { Convert, Help, Version } action = Action::Convert;
    Encoding input = Encoding::Utf8;
    Encoding output = Encoding::Utf8; // the input's, unless --to says otherwise
    std::string settingsPath;
    bool settingsNamed = false;
    std::string outputPath; // -o; empty for standard output
    bool inPlace = false;
    std::string backupSuffix; // -i SUFFIX; empty for no backup
    bool report = false;
    bool check = false;
    std::vector<std::string> files;
};

// Fills options from the arguments. Returns the one-line reason of a usage
// error, or empty text.
std::string parseOptions(int argc, char** argv, Options& options);

void printUsage();
void printVersion();

} // namespace quilmo_convert
