// quilmo-convert: strips Slovak and Czech diacritics from files or standard
// input with the default pair table, writing to standard output. Streams in
// fixed-size blocks, so memory use does not grow with the input.

#include "PairTable.h"
#include "Settings.h"
#include "TextConversion.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
// Text mode would turn CR LF into LF and stop at Ctrl+Z: bytes must pass as they are.
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
#else
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC;
#endif
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 1 << 17;

enum class Encoding { Utf8, Cp1250 };

void printUsage(std::FILE* stream)
{
    std::fputs("Usage: quilmo-convert [--encoding utf-8|cp1250] [--ini SETTINGS] [FILE]...\n"
               "Strip the diacritical marks of Slovak and Czech letters (e.g. \xC4\xBE to l, \xC5\x98 to R)\n"
               "from each FILE, or from standard input when no FILE or FILE is -, and write\n"
               "the result to standard output.\n"
               "\n"
               "  --encoding utf-8   the input is UTF-8 (default); bytes that are not part of\n"
               "                     a mapped letter are copied unchanged\n"
               "  --encoding cp1250  the input is Windows code page 1250, converted byte by byte\n"
               "  --ini SETTINGS     use the pair table of this settings file; without it,\n"
               "                     quilmo.ini in the current directory when there is one,\n"
               "                     else the 46 default pairs\n"
               "  --help             show this help and exit\n"
               "\n"
               "Exit status: 0 on success, 1 when a file could not be read or the output\n"
               "could not be written, 2 for bad arguments.\n",
               stream);
}

bool writeAll(const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

class Converter
{
public:
    Converter(Encoding encoding, const quilmo::PairTable& table)
        : m_encoding(encoding), m_bytes(quilmo::composeByteMap(table)), m_characters(m_bytes),
          m_in(kBlockSize + 4), m_out(quilmo::CharacterMap::maxUtf8Output(kBlockSize + 4))
    {
    }

    // Converts one open file to standard output. Returns 0, or the errno of
    // the failed read; a failed write is reported through outputFailed().
    int convert(int fd)
    {
        std::size_t held = 0; // bytes of a sequence cut off by the previous block
        for (;;) {
            const ssize_t got = ::read(fd, m_in.data() + held, kBlockSize);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                const int error = errno;
                writeAll(m_in.data(), held);
                return error;
            }
            const std::size_t size = held + static_cast<std::size_t>(got);
            const bool atEnd = got == 0;
            if (m_encoding == Encoding::Cp1250) {
                quilmo::applyByteMap(m_in.data(), size, m_bytes);
                if (!write(m_in.data(), size))
                    return 0;
                held = 0;
            } else {
                std::size_t written = 0;
                const std::size_t used = m_characters.convertUtf8(m_in.data(), size, atEnd, m_out.data(), written);
                if (!write(m_out.data(), written))
                    return 0;
                held = size - used;
                std::memmove(m_in.data(), m_in.data() + used, held);
            }
            if (atEnd)
                return 0;
        }
    }

    bool outputFailed() const { return m_outputError != 0; }
    int outputError() const { return m_outputError; }

private:
    bool write(const unsigned char* data, std::size_t size)
    {
        if (m_outputError == 0 && !writeAll(data, size))
            m_outputError = errno;
        return m_outputError == 0;
    }

    Encoding m_encoding;
    quilmo::ByteMap m_bytes;
    quilmo::CharacterMap m_characters;
    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
    int m_outputError = 0;
};

bool readWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), kOpenFlags);
    if (fd < 0)
        return false;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return got == 0;
        }
        // A settings file is small; anything past 64 MiB is not one.
        if (bytes.size() > (64u << 20)) {
            ::close(fd);
            errno = EFBIG;
            return false;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "quilmo-convert: %s\n", message.c_str());
    printUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(STDIN_FILENO, O_BINARY);
    _setmode(STDOUT_FILENO, O_BINARY);
#endif
    Encoding encoding = Encoding::Utf8;
    std::string settingsPath;
    bool settingsNamed = false;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return 0;
        } else if (arg == "--ini" || arg.starts_with("--ini=")) {
            if (arg == "--ini") {
                if (i + 1 == argc)
                    return usageError("--ini needs a file name");
                settingsPath = argv[++i];
            } else {
                settingsPath = std::string(arg.substr(std::strlen("--ini=")));
            }
            settingsNamed = true;
        } else if (arg == "--encoding" || arg.starts_with("--encoding=")) {
            std::string value;
            if (arg == "--encoding") {
                if (i + 1 == argc)
                    return usageError("--encoding needs a value");
                value = argv[++i];
            } else {
                value = std::string(arg.substr(std::strlen("--encoding=")));
            }
            for (char& c : value)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (value == "utf-8" || value == "utf8")
                encoding = Encoding::Utf8;
            else if (value == "cp1250" || value == "windows-1250")
                encoding = Encoding::Cp1250;
            else
                return usageError("unknown encoding '" + value + "' (use utf-8 or cp1250)");
        } else {
            return usageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (files.empty())
        files.emplace_back("-");

    quilmo::PairTable table;
    if (!settingsNamed) {
        settingsPath = quilmo::kSettingsFileName;
        if (::access(settingsPath.c_str(), F_OK) != 0)
            settingsPath.clear();
    }
    if (settingsPath.empty()) {
        quilmo::set_default(table);
    } else {
        // The same reading as the program's start-up, with the same silent
        // fallback to the defaults; only a file that can't be opened at all
        // is worth a word here.
        std::string bytes;
        if (!readWholeFile(settingsPath, bytes)) {
            std::fprintf(stderr, "quilmo-convert: %s: %s\n", settingsPath.c_str(), std::strerror(errno));
            return 1;
        }
        quilmo::loadPairs(quilmo::IniFile::parse(bytes), table);
    }
    Converter converter(encoding, table);

    int status = 0;
    for (const std::string& name : files) {
        const bool isStdin = name == "-";
        const int fd = isStdin ? STDIN_FILENO : ::open(name.c_str(), kOpenFlags);
        if (fd < 0) {
            std::fprintf(stderr, "quilmo-convert: %s: %s\n", name.c_str(), std::strerror(errno));
            status = 1;
            continue;
        }
        const int error = converter.convert(fd);
        if (!isStdin)
            ::close(fd);
        if (error != 0) {
            std::fprintf(stderr, "quilmo-convert: %s: %s\n", isStdin ? "standard input" : name.c_str(),
                         std::strerror(error));
            status = 1;
        }
        if (converter.outputFailed()) {
            std::fprintf(stderr, "quilmo-convert: standard output: %s\n", std::strerror(converter.outputError()));
            return 1;
        }
    }
    return status;
}
