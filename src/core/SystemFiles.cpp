// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace quilmo {

#ifdef _WIN32
namespace {

std::wstring wideName(const std::string& name)
{
    if (name.empty())
        return {};
    const int units = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), units);
    return wide;
}

std::string utf8Name(const wchar_t* wide)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return {};
    std::string name(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, name.data(), bytes, nullptr, nullptr);
    name.pop_back(); // the terminating NUL
    return name;
}

} // namespace

int openFile(const std::string& name, int flags, unsigned mode)
{
    // Without O_NOINHERIT a program the caller starts would keep the file open.
    return ::_wopen(wideName(name).c_str(), flags | O_BINARY | O_NOINHERIT, static_cast<int>(mode));
}

FileStatus fileStatus(const std::string& name)
{
    struct _stat64 status
    {
    };
    if (::_wstat64(wideName(name).c_str(), &status) != 0)
        return {};
    return {true, (status.st_mode & _S_IFMT) == _S_IFREG, static_cast<unsigned>(status.st_mode) & 07777, 0,
            0};
}

bool removeFile(const std::string& name)
{
    return ::_wunlink(wideName(name).c_str()) == 0;
}

bool renameReplacing(const std::string& from, const std::string& to)
{
    if (MoveFileExW(wideName(from).c_str(), wideName(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    errno =
        GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return false;
}

OpenedFile openRegularFile(const std::string& name)
{
    OpenedFile opened;
    // A name with a NUL is no file's name; the system would read it up to there.
    if (name.find('\0') != std::string::npos) {
        opened.error = ENOENT;
        return opened;
    }
    // No FIFOs here; a device name (CON, NUL) opens and is refused below.
    const int fd = openFile(name, O_RDONLY);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct _stat64 status
    {
    };
    if (::_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        return opened;
    }
    opened.fd = fd;
    opened.size = status.st_size;
    return opened;
}

std::vector<std::string> commandLineArguments(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8Name(wide[i]));
    LocalFree(wide);
    return arguments;
}

#else

int openFile(const std::string& name, int flags, unsigned mode)
{
    return ::open(name.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
}

FileStatus fileStatus(const std::string& name)
{
    struct stat status
    {
    };
    if (::stat(name.c_str(), &status) != 0)
        return {};
    return {true, S_ISREG(status.st_mode), static_cast<unsigned>(status.st_mode) & 07777,
            static_cast<unsigned>(status.st_uid), static_cast<unsigned>(status.st_gid)};
}

bool removeFile(const std::string& name)
{
    return ::unlink(name.c_str()) == 0;
}

bool renameReplacing(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

OpenedFile openRegularFile(const std::string& name)
{
    OpenedFile opened;
    if (name.find('\0') != std::string::npos) {
        opened.error = ENOENT;
        return opened;
    }
    const int fd = openFile(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return opened;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.fd = fd;
    opened.size = status.st_size;
    return opened;
}

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

#endif

} // namespace quilmo
