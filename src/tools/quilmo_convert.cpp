// quilmo-convert: strips Slovak and Czech diacritics from files or standard
// input with the pair table, writing to standard output, to a file (-o) or
// back into each file (-i); or from the names of files (--names). Streams in fixed-size blocks, so memory use
// does not grow with the input.

#include "Converter.h"
#include "NameConversion.h"
#include "NamedTables.h"
#include "NonAsciiReport.h"
#include "Options.h"
#include "ReplacementFile.h"
#include "Settings.h"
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

#ifdef _WIN32
#include <io.h>
// Text mode would turn CR LF into LF and stop at Ctrl+Z: bytes must pass as they are.
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_BINARY;
constexpr int kNoWaitFlag = 0; // no FIFOs to wait on
#else
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC;
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
constexpr int kNoWaitFlag = O_NONBLOCK;
#endif

using namespace quilmo_convert;
using quilmo::ReplacementFile;

namespace {

void fail(const std::string& name, const std::string& what)
{
    std::fprintf(stderr, "quilmo-convert: %s: %s\n", name.c_str(), what.c_str());
}

constexpr const char* kNotRegularFile = "not a regular file";

// A regular file opened for reading, or -1 and the reason. A FIFO or a
// device under the name is opened without blocking and refused, so it can't
// hang the run; the file itself is then read blocking as any other.
int openRegularFile(const std::string& path, std::string& why)
{
    const int fd = ::open(path.c_str(), kOpenFlags | kNoWaitFlag);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        why = kNotRegularFile;
        return -1;
    }
#ifndef _WIN32
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
    return fd;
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

// The pairs of a settings file added after the table's. False, reported,
// when the file can't be read or holds no pairs to read (a settings file
// that can't be read falls back to the defaults silently, which here would
// add the 46 defaults unasked).
bool addPairs(const std::string& path, quilmo::PairTable& table)
{
    std::string bytes;
    std::string why;
    if (!readSettingsFile(path, bytes, why)) {
        fail(path, why);
        return false;
    }
    quilmo::PairTable added;
    bool read = false;
    try {
        read = quilmo::loadPairs(quilmo::IniFile::parse(bytes), added);
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        fail(path, "holds no pairs that can be read (a settings file: [Main] Count, [Find], [ReplaceWith])");
        return false;
    }
    for (const quilmo::TCharPair& pair : added.pairs())
        table.append(pair.Find, pair.ReplaceWith);
    return true;
}

// Writes the table to a settings file, keeping the language the file names
// when there is one there already, so that the window starts as before.
bool writeIni(const std::string& path, const quilmo::PairTable& table)
{
    std::string language;
    std::string bytes;
    std::string why;
    if (::access(path.c_str(), F_OK) == 0 && readSettingsFile(path, bytes, why)) {
        quilmo::PairTable ignored;
        language = quilmo::loadSettings(bytes, ignored, {});
    }
    const std::string text = quilmo::writeSettings(table, language);
    ReplacementFile replacement;
    if (!replacement.open(path) ||
        !writeAll(replacement.descriptor(), reinterpret_cast<const unsigned char*>(text.data()),
                  text.size()) ||
        !replacement.commit()) {
        fail(path, std::strerror(errno));
        return false;
    }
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
            std::fprintf(stderr, "quilmo-convert: no table named '%s' (--table help lists them)\n",
                         options.tableName.c_str());
            return false;
        }
        table = std::move(*named);
        return true;
    }
    std::string path = options.settingsPath;
    if (!options.settingsNamed && ::access(quilmo::kSettingsFileName, F_OK) == 0)
        path = quilmo::kSettingsFileName;
    if (path.empty()) {
        quilmo::set_default(table);
        return true;
    }
    // The same reading as the program's start-up, with the same silent
    // fallback to the defaults; only a file that can't be opened at all is
    // worth a word here.
    std::string bytes;
    std::string why;
    if (!readSettingsFile(path, bytes, why)) {
        fail(path, why);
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
    // the error is reported.
    bool convert(int in, const std::string& name, int out, const std::string& outName)
    {
        const bool reporting = m_options.report || m_options.check;
        NonAsciiReport report(m_options.output == Encoding::Utf8);
        const ConversionResult result = m_converter.convert(in, out, reporting ? &report : nullptr);
        warnAboutEncoding(result, name);
        if (result.readError != 0)
            fail(name, std::strerror(result.readError));
        if (result.writeError != 0)
            fail(outName, std::strerror(result.writeError));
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

std::string displayName(const std::string& file)
{
    return file == "-" ? "standard input" : file;
}

// Opens an input; reports a failure.
int openInput(const std::string& file)
{
    if (file == "-")
        return STDIN_FILENO;
    const int fd = ::open(file.c_str(), kOpenFlags);
    if (fd < 0)
        fail(file, std::strerror(errno));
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

// Tells what of the old file its replacement could not keep.
void warnAboutLosses(const ReplacementFile& replacement, const std::string& name)
{
    const ReplacementFile::Losses& losses = replacement.losses();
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

bool convertInPlace(Run& run, const std::string& file, const std::string& backupSuffix)
{
    const auto refuse = [&file](const std::string& why) {
        fail(file, why + "; left unchanged");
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
        fail(file, why);
        return false;
    }
    ReplacementFile out;
    if (!out.open(file)) {
        const int error = errno;
        ::close(in);
        return refuse(std::string("cannot write beside it: ") + std::strerror(error));
    }
    const bool converted = run.convert(in, file, out.descriptor(), file);
    ::close(in);
    if (!converted)
        return refuse("not converted");
    if (!out.commit(backupSuffix.empty() ? std::string() : file + backupSuffix))
        return refuse(std::strerror(errno));
    warnAboutLosses(out, file);
    return true;
}

// Converts every input into one output; -o FILE is replaced only when all
// went well.
// The open descriptor an output name stands for: "-", /dev/stdout,
// /dev/stderr, /dev/fd/N and /proc/self/fd/N, also behind symbolic links.
// Such a name is written in place: resolved to the file behind it, it would
// be replaced (-o /dev/stdout >> log would empty the log). -1 for any other
// name.
int namedDescriptor(std::string path)
{
    if (path == "-")
        return STDOUT_FILENO;
#ifndef _WIN32
    const auto number = [](const std::string& text, const std::string& prefix) {
        if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0 ||
            text.size() - prefix.size() > 9)
            return -1;
        int fd = 0;
        for (std::size_t i = prefix.size(); i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            fd = fd * 10 + (text[i] - '0');
        }
        return fd;
    };
    const std::string ownProcess = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (int hop = 0; hop < 40; ++hop) {
        int fd = path == "/dev/stdin" ? 0 : path == "/dev/stdout" ? 1 : path == "/dev/stderr" ? 2 : -1;
        for (const char* prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"})
            fd = fd >= 0 ? fd : number(path, prefix);
        fd = fd >= 0 ? fd : number(path, ownProcess);
        if (fd >= 0)
            return ::fcntl(fd, F_GETFD) >= 0 ? fd : -1;
        char target[4096];
        const ssize_t size = ::readlink(path.c_str(), target, sizeof target);
        if (size <= 0 || static_cast<std::size_t>(size) >= sizeof target)
            return -1;
        const std::string link(target, static_cast<std::size_t>(size));
        const std::size_t slash = path.rfind('/');
        path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
#else
    (void)path;
#endif
    return -1;
}

// Converts every input into one output; -o FILE is replaced only when all
// went well.
bool convertToOutput(Run& run, const Options& options)
{
    std::string outputPath = options.outputPath;
    ReplacementFile replacement;
    int out = outputPath.empty() ? STDOUT_FILENO : namedDescriptor(outputPath);
    const bool ownDescriptor = out < 0;
    if (out < 0) {
#ifndef _WIN32
        // Through a symbolic link to the file it names, which is the one replaced.
        if (char* real = ::realpath(outputPath.c_str(), nullptr)) {
            outputPath = real;
            std::free(real);
        }
#endif
        struct stat status
        {
        };
        const bool special = ::stat(outputPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
        // A device or a pipe (/dev/null, a FIFO) is written as it is.
        out = special ? ::open(outputPath.c_str(), kWriteFlags, 0666)
                      : (replacement.open(outputPath) ? replacement.descriptor() : -1);
        if (out < 0) {
            fail(options.outputPath, std::strerror(errno));
            return false;
        }
    }
    const std::string outName =
        outputPath.empty() || outputPath == "-" ? "standard output" : options.outputPath;
    bool allDone = true;
    for (const std::string& file : options.files) {
        const int in = openInput(file);
        if (in < 0) {
            allDone = false;
            continue;
        }
        if (isOutput(in, out)) {
            fail(displayName(file), "input file is output file");
            if (in != STDIN_FILENO)
                ::close(in);
            allDone = false;
            continue;
        }
        const bool converted = run.convert(in, displayName(file), out, outName);
        if (in != STDIN_FILENO)
            ::close(in);
        allDone = allDone && converted;
        if (run.outputFailed())
            break; // nothing more can be written
    }
    if (replacement.descriptor() >= 0) {
        if (!allDone) {
            fail(options.outputPath, "left unchanged");
            return false;
        }
        if (!replacement.commit()) {
            fail(options.outputPath, std::strerror(errno));
            return false;
        }
        warnAboutLosses(replacement, options.outputPath);
    } else if (ownDescriptor) {
        ::close(out);
    }
    return allDone;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(STDIN_FILENO, O_BINARY);
    _setmode(STDOUT_FILENO, O_BINARY);
#endif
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
        std::fprintf(stderr, "quilmo-convert: %s\nTry 'quilmo-convert --help'.\n", error.c_str());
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
    Run run(options, table);
    bool allDone = true;
    if (options.inPlace) {
        for (const std::string& file : options.files)
            allDone = convertInPlace(run, file, options.backupSuffix) && allDone;
    } else {
        allDone = convertToOutput(run, options);
    }
    return run.exitStatus(!allDone);
}
