// SPDX-License-Identifier: GPL-3.0-or-later
// quilmo-convert's in-place path: the text of a file converted through the
// replacement file and renamed over it must equal the same text converted to
// a plain file, with the old file's permission bits, the original kept under
// the backup name when one is asked for, and nothing else left in the folder.
//
// Input: one byte of choices (bit 0: code page 1250, bit 1: keep a backup,
// bits 2-4: permission bits of the group), then the file's text.

#include "Converter.h"
#include "Options.h"
#include "PairTable.h"
#include "ReplacementFile.h"
#include "znaky_default.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_in_place: %s\n", what);
    std::abort();
}

// A folder of its own, removed when the run ends. Its name is kept in plain
// storage: a string would be destroyed before the handler that needs it.
char folderName[] = "/tmp/fuzz_in_place.XXXXXX";

void removeFolder()
{
    for (const char* file : {"/text", "/expected", "/text.orig"})
        ::unlink((std::string(folderName) + file).c_str());
    ::rmdir(folderName);
}

std::string folder()
{
    static const bool made = [] {
        if (!::mkdtemp(folderName))
            fail("no folder to work in");
        std::atexit(removeFolder);
        return true;
    }();
    (void)made;
    return folderName;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size, mode_t mode)
{
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0 || (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) ||
        ::fchmod(fd, mode) != 0)
        fail("cannot write the input");
    ::close(fd);
}

std::string readFile(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot read back");
    char block[65536];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

std::size_t entriesIn(const std::string& path)
{
    std::size_t count = 0;
    DIR* dir = ::opendir(path.c_str());
    while (const dirent* entry = ::readdir(dir))
        count += std::string(entry->d_name) != "." && std::string(entry->d_name) != "..";
    ::closedir(dir);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choices = data[0];
    ++data;
    --size;
    quilmo_convert::Options options;
    options.input = options.output =
        (choices & 1) ? quilmo_convert::Encoding::Cp1250 : quilmo_convert::Encoding::Utf8;
    const bool backup = (choices & 2) != 0;
    const mode_t mode = 0600 | (((choices >> 2) & 7) << 3);
    static quilmo::PairTable table = [] {
        quilmo::PairTable defaults;
        quilmo::set_default(defaults);
        return defaults;
    }();

    const std::string file = folder() + "/text";
    const std::string expectedFile = folder() + "/expected";
    const std::string backupFile = file + ".orig";
    writeFile(file, data, size, mode);

    // The reference: the same conversion into a plain file.
    {
        quilmo_convert::Converter converter(options, table);
        const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(expectedFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const auto result = converter.convert(in, out, nullptr);
        if (result.readError != 0 || result.writeError != 0)
            fail("the reference conversion failed");
        ::close(in);
        ::close(out);
    }

    quilmo_convert::Converter converter(options, table);
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    quilmo::ReplacementFile replacement;
    if (!replacement.open(file))
        fail("cannot open the replacement");
    const auto result = converter.convert(in, replacement.descriptor(), nullptr);
    ::close(in);
    if (result.readError != 0 || result.writeError != 0)
        fail("the conversion failed");
    if (!replacement.commit(backup ? backupFile : std::string()))
        fail("cannot commit the replacement");

    struct stat status
    {
    };
    if (::stat(file.c_str(), &status) != 0 || (status.st_mode & 07777) != mode)
        fail("the permission bits changed");
    if (readFile(file) != readFile(expectedFile))
        fail("the file differs from the plain conversion");
    if (backup && readFile(backupFile) != std::string(reinterpret_cast<const char*>(data), size))
        fail("the backup is not the original");
    if (replacement.losses().ownerError != 0 || replacement.losses().attributesError != 0)
        fail("an own file lost its owner or attributes");
    if (entriesIn(folder()) != 2u + backup)
        fail("something was left in the folder");
    ::unlink(backupFile.c_str());
    return 0;
}
