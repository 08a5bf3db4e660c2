// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFile.h"

#include "SystemFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// No O_CREAT: a device that went away is an error, not a new regular file.
constexpr int kDeviceWriteFlags = O_WRONLY | O_TRUNC;

namespace quilmo_convert {

namespace {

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

} // namespace

OutputFile::~OutputFile()
{
    if (m_ownDescriptor)
        ::close(m_fd);
}

bool OutputFile::open(const std::string& path)
{
    m_fd = namedDescriptor(path);
    if (m_fd >= 0)
        return true;
    m_path = path;
#ifndef _WIN32
    // Through a symbolic link to the file it names, which is the one replaced.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        m_path = real;
        std::free(real);
    }
#endif
    if (const quilmo::FileStatus status = quilmo::fileStatus(m_path); status.found && !status.regular) {
        m_fd = quilmo::openFile(m_path, kDeviceWriteFlags);
        m_ownDescriptor = m_fd >= 0;
        return m_ownDescriptor;
    }
    if (!m_replacement.open(m_path))
        return false;
    m_fd = m_replacement.descriptor();
    return true;
}

bool OutputFile::commit()
{
    return !replaces() || m_replacement.commit();
}

} // namespace quilmo_convert
