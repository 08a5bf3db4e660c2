// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include "ShellQuoting.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string_view>

namespace quilmo_convert {

namespace {

// Lower-cases its own copy of the value, so "UTF-8" and "Windows-1250" match too. An empty or
// unlisted name gives no value, which the caller reports as an unknown encoding.
std::optional<Encoding> encodingNamed(std::string value)
{
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value == "utf-8" || value == "utf8")
        return Encoding::Utf8;
    if (value == "cp1250" || value == "windows-1250")
        return Encoding::Cp1250;
    return std::nullopt;
}

constexpr std::string_view kLongOptions[] = {
    "--encoding", "--to",       "--ini",     "--table", "--add-pairs", "--write-ini",
    "--output",   "--in-place", "--report",  "--check", "--names",     "--recursive",
    "--dry-run",  "--verbose",  "--threads", "--help",  "--version"};

// A long option cut short, as getopt_long takes it (--enc=cp1250, --rep),
// written out; an unknown option stays as it is, for the caller to refuse.
// Empty, with `error` set, when the start fits more than one option.
std::string fullLongOption(std::string_view arg, std::string& error)
{
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : arg.substr(equals);
    std::string_view found;
    std::string candidates;
    for (const std::string_view option : kLongOptions) {
        if (option == name)
            return std::string(arg);
        if (option.starts_with(name)) {
            found = found.empty() ? option : std::string_view("?");
            candidates += " '" + std::string(option) + "'";
        }
    }
    if (found == "?") {
        error = "option " + quilmo::shellQuoted(name) + " is ambiguous; possibilities:" + candidates;
        return {};
    }
    return found.empty() ? std::string(arg) : std::string(found) + std::string(value);
}

// Walks the arguments; an option's value is either attached (--name=value,
// -oFILE) or the next argument.
class Arguments
{
public:
    Arguments(int argc, char** argv) : m_argc(argc), m_argv(argv) {}

    bool next()
    {
        if (!m_pending.empty()) {
            m_rewritten = std::move(m_pending.front());
            m_pending.erase(m_pending.begin());
            m_current = m_rewritten;
            return true;
        }
        if (++m_index >= m_argc)
            return false;
        m_current = m_argv[m_index];
        if (!m_optionsEnded)
            splitShortOptions();
        return true;
    }
    // After "--": every argument is a file, even one that starts with a dash.
    void endOptions() { m_optionsEnded = true; }
    std::string_view current() const { return m_current; }
    // Reads the current argument as `text` from now on.
    void rewriteCurrent(std::string text)
    {
        m_rewritten = std::move(text);
        m_current = m_rewritten;
    }

    // Whether the argument is the long option `name`, alone or as name=value.
    bool isLong(std::string_view name) const
    {
        // The character after the name must be '=', so "--initial" does not pass for "--ini". The
        // size test comes first to keep that index inside the argument.
        return m_current == name || (m_current.starts_with(name) && m_current.size() > name.size() &&
                                     m_current[name.size()] == '=');
    }
    // The value of the long option just matched: attached, or the next argument.
    std::optional<std::string> longValue(std::string_view name)
    {
        // Relies on isLong having matched the same name: anything longer than the name then has
        // '=' next, which the + 1 skips. "--ini=x.ini" gives "x.ini", and "--ini=" gives an empty
        // value, not a missing one.
        if (m_current.size() > name.size())
            return std::string(m_current.substr(name.size() + 1));
        if (m_index + 1 >= m_argc)
            return std::nullopt;
        // The next argument is taken whatever it looks like, even with a leading dash, and
        // stepping the index consumes it.
        return std::string(m_argv[++m_index]);
    }
    // The value of a short option: attached (-oFILE) or the next argument.
    std::optional<std::string> shortValue()
    {
        // Two characters are the dash and the letter: "-oout.txt" gives "out.txt", while a bare
        // "-o" goes on to the next argument.
        if (m_current.size() > 2)
            return std::string(m_current.substr(2));
        if (m_index + 1 >= m_argc)
            return std::nullopt;
        return std::string(m_argv[++m_index]);
    }

private:
    // Short options written together, as getopt takes them: -rnv is -r -n
    // -v, and -hv is -h -v. An option with a value takes the rest of the
    // group as it (-roFILE is -r -oFILE, -ri.bak is -r -i.bak).
    void splitShortOptions()
    {
        const std::string_view group = m_current;
        if (group.size() <= 2 || group[0] != '-' || group[1] == '-' || group[1] == 'o' || group[1] == 'i')
            return;
        for (std::size_t i = 1; i < group.size(); ++i) {
            const bool takesRest = group[i] == 'o' || group[i] == 'i';
            m_pending.push_back("-" + std::string(takesRest ? group.substr(i) : group.substr(i, 1)));
            if (takesRest)
                break;
        }
        m_rewritten = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        m_current = m_rewritten;
    }

    int m_argc;
    char** m_argv;
    int m_index = 0;
    bool m_optionsEnded = false;
    std::string_view m_current;
    std::string m_rewritten;
    std::vector<std::string> m_pending; // the rest of a group of short options
};

} // namespace

std::string parseOptions(int argc, char** argv, Options& options)
{
    Arguments arguments(argc, argv);
    bool optionsEnded = false;
    std::optional<Encoding> outputEncoding;
    while (arguments.next()) {
        if (!optionsEnded && arguments.current().starts_with("--") && arguments.current().size() > 2) {
            std::string error;
            std::string full = fullLongOption(arguments.current(), error);
            if (!error.empty())
                return error;
            arguments.rewriteCurrent(std::move(full));
        }
        const std::string_view arg = arguments.current();
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            options.files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
            arguments.endOptions();
        } else if (arg == "--help" || arg == "-h") {
            options.action = Options::Action::Help;
            return {};
        } else if (arg == "--version") {
            options.action = Options::Action::Version;
            return {};
        } else if (arguments.isLong("--ini")) {
            const auto value = arguments.longValue("--ini");
            if (!value || value->empty())
                return "option '--ini' needs a file name";
            options.settingsPath = *value;
            options.settingsNamed = true;
        } else if (arguments.isLong("--table")) {
            const auto value = arguments.longValue("--table");
            if (!value || value->empty())
                return "option '--table' needs a table's name (--table help lists them)";
            if (*value == "help") {
                options.action = Options::Action::ListTables;
                return {};
            }
            options.tableName = *value;
        } else if (arguments.isLong("--add-pairs") || arguments.isLong("--write-ini")) {
            const std::string_view name = arguments.isLong("--add-pairs") ? "--add-pairs" : "--write-ini";
            const auto value = arguments.longValue(name);
            if (!value || value->empty())
                return "option '" + std::string(name) + "' needs a settings file's name";
            (name == "--add-pairs" ? options.addPairsPath : options.writeIniPath) = *value;
        } else if (arguments.isLong("--threads")) {
            const auto value = arguments.longValue("--threads");
            const int threads = value && !value->empty() && value->size() <= 2 &&
                                        value->find_first_not_of("0123456789") == std::string::npos
                                    ? std::stoi(*value)
                                    : 0;
            if (threads < 1 || threads > 64)
                return "option '--threads' needs a number from 1 to 64";
            options.threads = static_cast<unsigned>(threads);
        } else if (arg == "--names") {
            options.names = true;
        } else if (arg == "--recursive" || arg == "-r") {
            options.recursive = true;
        } else if (arg == "--dry-run" || arg == "-n") {
            options.dryRun = true;
        } else if (arg == "--verbose" || arg == "-v") {
            options.verbose = true;
        } else if (arguments.isLong("--encoding") || arguments.isLong("--to")) {
            const std::string_view name = arguments.isLong("--to") ? "--to" : "--encoding";
            const auto value = arguments.longValue(name);
            if (!value)
                return "option '" + std::string(name) + "' needs an encoding (utf-8 or cp1250)";
            const auto encoding = encodingNamed(*value);
            if (!encoding)
                return "unknown encoding " + quilmo::shellQuoted(*value) + " (use utf-8 or cp1250)";
            if (name == "--to")
                outputEncoding = *encoding;
            else
                options.input = *encoding;
        } else if (arguments.isLong("--output") || arg.starts_with("-o")) {
            const auto value =
                arg.starts_with("-o") ? arguments.shortValue() : arguments.longValue("--output");
            if (!value || value->empty())
                return "option '--output' needs a file name";
            options.outputPath = *value;
        } else if (arg == "--in-place" || arg.starts_with("--in-place=") || arg.starts_with("-i")) {
            // The suffix is optional, so it is only ever attached: -i.bak, --in-place=.bak.
            options.inPlace = true;
            const std::size_t prefix = arg.starts_with("-i") ? 2
                                       : arg == "--in-place" ? arg.size()
                                                             : std::string_view("--in-place=").size();
            options.backupSuffix = arg.substr(prefix);
        } else if (arg == "--report") {
            options.report = true;
        } else if (arg == "--check") {
            options.check = true;
        } else {
            return "unknown option " + quilmo::shellQuoted(arg);
        }
    }
    if (options.settingsNamed && !options.tableName.empty())
        return "'--ini' and '--table' cannot be used together";
    if ((options.recursive || options.dryRun || options.verbose) && !options.names)
        return "'-r', '-n' and '-v' go with '--names'";
    if (options.names && (options.inPlace || !options.outputPath.empty() || options.report || options.check ||
                          !options.writeIniPath.empty()))
        return "'--names' renames files; it goes with none of -i, -o, --report, --check, --write-ini";
    if (options.names && options.files.empty())
        return "'--names' needs files or folders to rename";
    if (!options.writeIniPath.empty() && (!options.files.empty() || options.inPlace ||
                                          !options.outputPath.empty() || options.report || options.check))
        return "'--write-ini' writes the table and converts nothing; it takes no files";
    options.output = outputEncoding.value_or(options.input);
    if (options.output == Encoding::Cp1250 && options.input == Encoding::Utf8)
        return "'--to cp1250' needs code page 1250 input (--encoding cp1250)";
    if (options.inPlace && !options.outputPath.empty())
        return "'--in-place' and '--output' cannot be used together";
    if (options.inPlace && options.files.empty())
        return "'--in-place' needs files to convert";
    for (const std::string& file : options.files) {
        if (options.inPlace && file == "-")
            return "standard input cannot be converted in place";
    }
    if (options.files.empty())
        options.files.emplace_back("-");
    return {};
}

void printUsage()
{
    std::fputs("Usage: quilmo-convert [OPTION]... [FILE]...\n"
               "Strip the diacritical marks of Slovak and Czech letters (e.g. \xC4\xBE to l, \xC5\x98 to R)\n"
               "from each FILE, or from standard input when no FILE or FILE is -, and write\n"
               "the result to standard output.\n"
               "\n"
               "  --encoding=ENC, --encoding ENC\n"
               "                       the input's encoding: utf-8 (default; bytes that are\n"
               "                       not part of a mapped letter are copied unchanged) or\n"
               "                       cp1250 (Windows code page 1250, converted byte by byte)\n"
               "  --to=ENC, --to ENC   the output's encoding: utf-8 writes code page 1250\n"
               "                       input as UTF-8; by default the input's\n"
               "  --ini=SETTINGS, --ini SETTINGS\n"
               "                       use the pair table of this settings file; without it,\n"
               "                       quilmo.ini in the current directory when there is one,\n"
               "                       else the 46 default pairs\n"
               "  -o FILE, --output=FILE, --output FILE\n"
               "                       write to FILE instead of standard output; FILE is\n"
               "                       replaced only when every input was converted, and\n"
               "                       keeps its owner, permissions and attributes;\n"
               "                       -, /dev/stdout and /dev/fd/N are written as they are\n"
               "  -i[SUFFIX], --in-place, --in-place=SUFFIX\n"
               "                       convert each FILE in place, the same way; with\n"
               "                       SUFFIX keep the original as FILE+SUFFIX\n"
               "  --table=NAME, --table NAME\n"
               "                       use a table by name instead of a settings file:\n"
               "                       sk-cs (the 46 default pairs) or central-european (every\n"
               "                       letter with a mark that code page 1250 holds);\n"
               "                       --table help lists them\n"
               "  --add-pairs=SETTINGS, --add-pairs SETTINGS\n"
               "                       add the pairs of this settings file after the table's\n"
               "  --write-ini=SETTINGS, --write-ini SETTINGS\n"
               "                       write the table in use to this settings file (for the\n"
               "                       window's characters editor), keeping the language it\n"
               "                       names, and convert nothing; written as -o writes\n"
               "  --names              rename each FILE whose name holds table letters, instead\n"
               "                       of converting what it holds; never replaces a file:\n"
               "                       a name already taken is reported and left\n"
               "  -r, --recursive      with --names, also everything inside each folder,\n"
               "                       the folder's contents before the folder\n"
               "  -n, --dry-run        with --names, show what would be renamed, rename nothing\n"
               "  -v, --verbose        with --names, a line for each rename\n"
               "  --threads=N, --threads N\n"
               "                       convert a regular file of 8 MiB or more on N threads\n"
               "                       at once (1 to 64); the output is the same. By default\n"
               "                       one for each processor this may run on, at most 8\n"
               "  --report             then list on standard error each character outside\n"
               "                       ASCII left in the output: code point, count, first line\n"
               "  --check              like --report, and exit with status 3 when any is left\n"
               "  -h, --help           show this help and exit\n"
               "  --version            show the version and exit\n"
               "\n"
               "A long option may be shortened to any start that no other option shares.\n"
               "A letter written as base letter and combining mark (c and U+030C for \xC4\x8D) is\n"
               "converted like the letter. Files are replaced atomically: a file that cannot\n"
               "be converted is left as it was.\n"
               "\n"
               "With --names a name in UTF-8 is converted as UTF-8, any other name as code\n"
               "page 1250 bytes; symbolic links are renamed, not followed.\n"
               "\n"
               "Exit status: 0 on success, 1 when a file could not be read or written\n"
               "(or, with --names, renamed),\n"
               "2 for bad arguments, 3 when --check finds characters outside ASCII.\n",
               stdout);
}

void printVersion()
{
    std::printf("quilmo-convert (Quilmo) %s\n"
                "Copyright (C) 2026 Ostran.\n"
                "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                QUILMO_VERSION);
}

} // namespace quilmo_convert
