// SPDX-License-Identifier: GPL-3.0-or-later
// quilmo-convert: strips Slovak and Czech diacritics from files or standard
// input with the pair table, writing to standard output, to a file (-o) or
// back into each file (-i); or from the names of files (--names). Streams in fixed-size blocks, so memory use
// does not grow with the input.

#include "Converter.h"
#include "Failure.h"
#include "NameConversion.h"
#include "NamedTables.h"
#include "NonAsciiReport.h"
#include "Options.h"
#include "OutputFile.h"
#include "ReplacementFile.h"
#include "Settings.h"
#include "ShellQuoting.h"
#include "SystemFiles.h"
#include "VectorPath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

using namespace quilmo_convert;
using quilmo::ReplacementFile;

namespace {

// A file as messages show it: quoted, so that no name can drive the terminal
// or pass for another message.
std::string shown(const std::string& path)
{
    return quilmo::shellQuoted(path);
}

constexpr const char* kNotRegularFile = "not a regular file";
// The last line of every usage error.
constexpr const char* kTryHelp = "Try 'quilmo-convert --help'.\n";

// A regular file opened for reading, or -1 and the reason (see
// quilmo::openRegularFile: nothing under the name can hang the run).
int openRegularFile(const std::string& path, std::string& why)
{
    const quilmo::OpenedFile file = quilmo::openRegularFile(path);
    if (file.fd < 0)
        why = file.error != 0 ? std::strerror(file.error) : kNotRegularFile;
    return file.fd;
}

// The settings file whole, or the reason it can't be had.
bool readSettingsFile(const std::string& path, std::string& bytes, std::string& why)
{
    const int fd = openRegularFile(path, why);
    if (fd < 0)
        return false;
    char block[65536];
    for (;;) {
        const auto got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            why = got < 0 ? std::strerror(errno) : "";
            ::close(fd);
            return got == 0;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > quilmo::IniFile::kMaxSize) {
            ::close(fd);
            why = std::strerror(EFBIG);
            return false;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

// The pairs of a settings file the user named. False, reported, when the
// file can't be read or holds no pairs to read: the window's silent fallback
// to the 46 defaults would here convert with a table the user never asked
// for (or, after the table's, add the defaults unasked).
bool readNamedPairs(const std::string& path, quilmo::PairTable& pairs)
{
    std::string bytes;
    std::string why;
    if (!readSettingsFile(path, bytes, why)) {
        reportFailure(shown(path), why);
        return false;
    }
    bool read = false;
    try {
        read = quilmo::loadPairs(quilmo::IniFile::parse(bytes), pairs);
    } catch (const std::exception&) {
        read = false;
    }
    if (!read)
        reportFailure(
            shown(path),
            "holds no pairs that can be read (a settings file: [Main] Count, [Find], [ReplaceWith])");
    return read;
}

bool addPairs(const std::string& path, quilmo::PairTable& table)
{
    quilmo::PairTable added;
    if (!readNamedPairs(path, added))
        return false;
    for (const quilmo::TCharPair& pair : added.pairs())
        table.append(pair.Find, pair.ReplaceWith);
    return true;
}

// Tells what of the old file its replacement could not keep.
void warnAboutLosses(const ReplacementFile::Losses& losses, const std::string& name)
{
    if (losses.ownerError != 0) {
        const char* dropped = losses.setUserIdDropped && losses.setGroupIdDropped
                                  ? "; set-user-ID and set-group-ID bits dropped"
                              : losses.setUserIdDropped  ? "; set-user-ID bit dropped"
                              : losses.setGroupIdDropped ? "; set-group-ID bit dropped"
                                                         : "";
        std::fprintf(stderr, "quilmo-convert: warning: %s: owner and group not kept (%s)%s\n", name.c_str(),
                     std::strerror(losses.ownerError), dropped);
    }
    if (losses.attributesError != 0)
        std::fprintf(stderr, "quilmo-convert: warning: %s: extended attributes not kept (%s)\n", name.c_str(),
                     std::strerror(losses.attributesError));
}

// Writes the table to a settings file, keeping the language the file names
// when there is one there already, so that the window starts as before. The
// file is written as -o writes one: a device or a descriptor in place.
bool writeIni(const std::string& path, const quilmo::PairTable& table)
{
    OutputFile out;
    if (!out.open(path)) {
        reportFailure(shown(path), std::strerror(errno));
        return false;
    }
    std::string language;
    std::string bytes;
    std::string why;
    if (out.replaces() && ::access(out.replacedPath().c_str(), F_OK) == 0 &&
        readSettingsFile(out.replacedPath(), bytes, why)) {
        quilmo::PairTable ignored;
        language = quilmo::loadSettings(bytes, ignored, {});
    }
    const std::string text = quilmo::writeSettings(table, language);
    if (!writeAll(out.descriptor(), reinterpret_cast<const unsigned char*>(text.data()), text.size()) ||
        !out.commit()) {
        reportFailure(path == "-" ? "standard output" : shown(path), std::strerror(errno));
        return false;
    }
    warnAboutLosses(out.losses(), shown(path));
    return true;
}

void listTables()
{
    for (const quilmo::NamedTable& table : quilmo::namedTables())
        std::printf("%-18s %s\n", std::string(table.name).c_str(), std::string(table.description).c_str());
}

// The table of the named settings file, of quilmo.ini in the current
// directory, or the defaults. False when a named file cannot be read.
bool loadTable(const Options& options, quilmo::PairTable& table)
{
    if (!options.tableName.empty()) {
        std::optional<quilmo::PairTable> named = quilmo::tableNamed(options.tableName);
        if (!named) {
            std::fprintf(stderr, "quilmo-convert: no table named %s (--table help lists them)\n%s",
                         shown(options.tableName).c_str(), kTryHelp);
            return false;
        }
        table = std::move(*named);
        return true;
    }
    if (options.settingsNamed)
        return readNamedPairs(options.settingsPath, table);
    if (::access(quilmo::kSettingsFileName, F_OK) != 0) {
        quilmo::set_default(table);
        return true;
    }
    // The quilmo.ini the window would read: the same reading as its
    // start-up, with the same silent fallback to the defaults; only a file
    // that can't be opened at all is worth a word here.
    const std::string path = quilmo::kSettingsFileName;
    std::string bytes;
    std::string why;
    if (!readSettingsFile(path, bytes, why)) {
        reportFailure(shown(path), why);
        return false;
    }
    quilmo::loadSettings(bytes, table, {});
    return true;
}

// Runs the inputs through the converter: the warnings (once each), the
// report, the exit status.
class Run
{
public:
    Run(const Options& options, const quilmo::PairTable& table)
        : m_options(options), m_converter(options, table)
    {
    }

    // Converts one open input into out. False when reading or writing failed;
    // the error is reported. The names are as messages show them.
    bool convert(int in, const std::string& name, int out, const std::string& outName)
    {
        const bool reporting = m_options.report || m_options.check;
        NonAsciiReport report(m_options.output == Encoding::Utf8);
        const ConversionResult result = m_converter.convert(in, out, reporting ? &report : nullptr);
        warnAboutEncoding(result, name);
        if (result.readError != 0)
            reportFailure(name, std::strerror(result.readError));
        if (result.writeError != 0)
            reportFailure(outName, std::strerror(result.writeError));
        m_outputFailed = m_outputFailed || result.writeError != 0;
        if (reporting) {
            report.finish();
            report.print(stderr, m_options.files.size() > 1 ? name + ": " : std::string());
            m_outsideAsciiLeft = m_outsideAsciiLeft || !report.isEmpty();
        }
        return result.readError == 0 && result.writeError == 0;
    }

    bool outputFailed() const { return m_outputFailed; }

    int exitStatus(bool failed) const
    {
        if (failed)
            return 1;
        return m_options.check && m_outsideAsciiLeft ? 3 : 0;
    }

private:
    void warnAboutEncoding(const ConversionResult& result, const std::string& name)
    {
        if (result.firstInvalidByte != ConversionResult::kNone && !m_warnedInvalid) {
            std::fprintf(
                stderr,
                "quilmo-convert: warning: %s: input is not valid UTF-8 at byte %llu; was it code page "
                "1250? try --encoding cp1250\n",
                name.c_str(), static_cast<unsigned long long>(result.firstInvalidByte + 1));
            m_warnedInvalid = true;
        }
        if (result.looksLikeUtf8 && !m_warnedUtf8) {
            std::fprintf(stderr,
                         "quilmo-convert: warning: %s: input looks like UTF-8, not code page 1250; "
                         "try --encoding utf-8\n",
                         name.c_str());
            m_warnedUtf8 = true;
        }
    }

    const Options& m_options;
    Converter m_converter;
    bool m_warnedInvalid = false;
    bool m_warnedUtf8 = false;
    bool m_outsideAsciiLeft = false;
    bool m_outputFailed = false;
};

std::string shownInput(const std::string& file)
{
    return file == "-" ? "standard input" : shown(file);
}

// Opens an input; reports a failure.
int openInput(const std::string& file)
{
    if (file == "-")
        return STDIN_FILENO;
    const int fd = quilmo::openFile(file, O_RDONLY);
    if (fd < 0)
        reportFailure(shown(file), std::strerror(errno));
    return fd;
}

// Whether the input is the very file the output goes to: reading on as the
// converted text is appended (quilmo-convert f >> f) would fill the disk.
bool isOutput(int in, int out)
{
#ifdef _WIN32
    (void)in;
    (void)out;
    return false; // no inode numbers to compare
#else
    struct stat input
    {
    };
    struct stat output
    {
    };
    return ::fstat(in, &input) == 0 && ::fstat(out, &output) == 0 && S_ISREG(output.st_mode) &&
           input.st_dev == output.st_dev && input.st_ino == output.st_ino;
#endif
}

bool convertInPlace(Run& run, const std::string& file, const std::string& backupSuffix)
{
    const auto refuse = [&file](const std::string& why) {
        reportFailure(shown(file), why + "; left unchanged");
        return false;
    };
#ifndef _WIN32
    // Renaming over a symbolic link would replace the link, not the file.
    struct stat link
    {
    };
    if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return refuse("is a symbolic link");
#endif
    std::string why;
    const int in = openRegularFile(file, why);
    if (in < 0) {
        // A file that is there but is none to replace is left unchanged; one
        // that cannot be opened just says why.
        if (why == kNotRegularFile)
            return refuse(why);
        reportFailure(shown(file), why);
        return false;
    }
    ReplacementFile out;
    if (!out.open(file)) {
        const int error = errno;
        ::close(in);
        return refuse(std::string("cannot write beside it: ") + std::strerror(error));
    }
    const bool converted = run.convert(in, shown(file), out.descriptor(), shown(file));
    ::close(in);
    if (!converted)
        return refuse("not converted");
    if (!out.commit(backupSuffix.empty() ? std::string() : file + backupSuffix))
        return refuse(std::strerror(errno));
    warnAboutLosses(out.losses(), shown(file));
    return true;
}

// Converts every input into one output; -o FILE is replaced only when all
// went well.
bool convertToOutput(Run& run, const Options& options)
{
    OutputFile named;
    int out = STDOUT_FILENO;
    if (!options.outputPath.empty()) {
        if (!named.open(options.outputPath)) {
            reportFailure(shown(options.outputPath), std::strerror(errno));
            return false;
        }
        out = named.descriptor();
    }
    const std::string outName = options.outputPath.empty() || options.outputPath == "-"
                                    ? "standard output"
                                    : shown(options.outputPath);
    bool allDone = true;
    for (const std::string& file : options.files) {
        const int in = openInput(file);
        if (in < 0) {
            allDone = false;
            continue;
        }
        if (isOutput(in, out)) {
            reportFailure(shownInput(file), "input file is output file");
            if (in != STDIN_FILENO)
                ::close(in);
            allDone = false;
            continue;
        }
        const bool converted = run.convert(in, shownInput(file), out, outName);
        if (in != STDIN_FILENO)
            ::close(in);
        allDone = allDone && converted;
        if (run.outputFailed())
            break; // nothing more can be written
    }
    if (named.replaces()) {
        if (!allDone) {
            reportFailure(outName, "left unchanged");
            return false;
        }
        if (!named.commit()) {
            reportFailure(outName, std::strerror(errno));
            return false;
        }
        warnAboutLosses(named.losses(), outName);
    }
    return allDone;
}

// A standard descriptor the caller closed (quilmo-convert f >&-) is taken
// by /dev/null opened the other way round, so that no file opened later
// lands on it (the input would then seem to be the output) and every use of
// it fails as it would have: writing to it says "Bad file descriptor".
void holdClosedStandardDescriptors()
{
#ifndef _WIN32
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
#endif
}

// What is still buffered for standard output (help, lists, names) is
// written out; a failure there is the run's failure, as a full disk under
// --help > file must not pass for success.
bool flushStandardOutput()
{
    errno = 0;
    const bool earlierFailure = std::ferror(stdout) != 0;
    if (std::fflush(stdout) == 0 && !earlierFailure)
        return true;
    if (errno != 0)
        std::fprintf(stderr, "quilmo-convert: write error: %s\n", std::strerror(errno));
    else
        std::fprintf(stderr, "quilmo-convert: write error\n");
    return false;
}

int runCommandLine(int argc, char** argv)
{
    // QUILMO_VECTOR forces an instruction set, to measure or test each path;
    // one the processor lacks is refused, as it would stop on its first
    // vector instruction.
    if (const quilmo::VectorPathRequest path = quilmo::vectorPathFromEnvironment(); path.accepted) {
        quilmo::setDefaultVectorPath(path.path);
    } else {
        std::fprintf(stderr, "quilmo-convert: %s\n", path.error.c_str());
        return 2;
    }
    Options options;
    if (const std::string error = parseOptions(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "quilmo-convert: %s\n%s", error.c_str(), kTryHelp);
        return 2;
    }
    if (options.action == Options::Action::Help) {
        printUsage();
        return 0;
    }
    if (options.action == Options::Action::Version) {
        printVersion();
        return 0;
    }
    if (options.action == Options::Action::ListTables) {
        listTables();
        return 0;
    }
    quilmo::PairTable table;
    if (!loadTable(options, table))
        return options.tableName.empty() ? 1 : 2;
    if (!options.addPairsPath.empty() && !addPairs(options.addPairsPath, table))
        return 1;
    if (!options.writeIniPath.empty())
        return writeIni(options.writeIniPath, table) ? 0 : 1;
    if (options.names)
        return convertNames(options.files, table, {options.recursive, options.dryRun, options.verbose}) ? 0
                                                                                                        : 1;
    Run conversion(options, table);
    bool allDone = true;
    if (options.inPlace) {
        for (const std::string& file : options.files)
            allDone = convertInPlace(conversion, file, options.backupSuffix) && allDone;
    } else {
        allDone = convertToOutput(conversion, options);
    }
    return conversion.exitStatus(!allDone);
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // Text mode would turn CR LF into LF and stop at Ctrl+Z: bytes must pass as they are.
    _setmode(STDIN_FILENO, O_BINARY);
    _setmode(STDOUT_FILENO, O_BINARY);
    // Messages name files in UTF-8, as the wide command line gave them.
    SetConsoleOutputCP(CP_UTF8);
#endif
    holdClosedStandardDescriptors();
    // Names with any characters, also on Windows (see quilmo::commandLineArguments).
    std::vector<std::string> arguments = quilmo::commandLineArguments(argc, argv);
    std::vector<char*> argumentPointers{argv[0]};
    for (std::string& argument : arguments)
        argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    const int status = runCommandLine(static_cast<int>(argumentPointers.size()) - 1, argumentPointers.data());
    return flushStandardOutput() ? status : 1;
}
