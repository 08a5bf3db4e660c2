// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplacementFile.h"

#include "SystemFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif
#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace quilmo {

using Attributes = ReplacementFile::Attributes;

namespace {

// A name of fixed, short length whatever the replaced file is called, so a
// file whose name is as long as the folder allows can still be replaced.
std::string temporaryName(const std::string& folder)
{
    static std::atomic<unsigned long long> counter{0};
    unsigned long long seed =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = folder + ".quilmo-";
    for (int i = 0; i < 10; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        name += digits[(seed >> 33) % 36];
    }
    return name;
}

#ifdef _WIN32
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL;

bool flushToDisk(int fd)
{
    return _commit(fd) == 0;
}

bool keepAsBackup(const std::string&, const std::string&)
{
    return false; // no hard links here: the original is renamed instead
}

void flushFolder(const std::string&) {}

void removeOnSignal(const std::string&) {}
void stopRemovingOnSignal() {}

unsigned newFileMode()
{
    return 0666;
}
#else
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL;

bool flushToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

// A second name for the original, so the rename over it is the only step
// that changes the path.
bool keepAsBackup(const std::string& path, const std::string& backupPath)
{
    if (::unlink(backupPath.c_str()) != 0 && errno != ENOENT)
        return false;
    return ::link(path.c_str(), backupPath.c_str()) == 0;
}

// The rename itself reaches the disk only with its folder.
void flushFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

unsigned newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~static_cast<unsigned>(mask);
}

// The one temporary file that has a name, removed should a signal end the
// process before it is renamed. What the handler touches is set up before
// the handlers are installed and only read inside them.
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
constexpr std::size_t kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
char pendingName[4096];
volatile std::sig_atomic_t namePending = 0;
struct sigaction previousActions[kSignalCount];

void removePendingAndResignal(int signal)
{
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (kFatalSignals[i] != signal)
            continue;
        // A signal the process ignored before goes on being ignored: the
        // replacement is still wanted.
        if (previousActions[i].sa_handler == SIG_IGN)
            return;
        if (namePending) {
            ::unlink(pendingName);
            namePending = 0;
        }
        ::sigaction(signal, &previousActions[i], nullptr);
        ::raise(signal);
        return;
    }
}

void removeOnSignal(const std::string& name)
{
    // One name at a time: the program never has two replacements named at once.
    if (namePending || name.size() >= sizeof pendingName)
        return;
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    struct sigaction action
    {
    };
    action.sa_handler = removePendingAndResignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &action, &previousActions[i]);
    namePending = 1;
}

void stopRemovingOnSignal()
{
    if (!namePending)
        return;
    namePending = 0;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &previousActions[i], nullptr);
}
#endif

#ifdef __linux__
// A file without a name in the folder, for the kernels and file systems
// that have them, and only where one can be named later through /proc.
int createUnnamed(const std::string& folder)
{
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool linkUnnamed(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Every extended attribute of the file at path (the access control list is
// one of them), or none where the file system keeps none.
Attributes readAttributes(const std::string& path)
{
    Attributes attributes;
    std::vector<char> names;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
        if (size <= 0)
            return attributes;
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return attributes;
        names.resize(static_cast<std::size_t>(got));
        break;
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            continue;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0)
            continue;
        value.resize(static_cast<std::size_t>(got));
        attributes.emplace_back(name, std::move(value));
    }
    return attributes;
}

// Copies the attributes the new file does not already have as they are (a
// security label the system gave it may well be the same). The access
// control list must come over: without it the group bits, which then hold
// its mask, could grant the file's group what the list refused it.
bool copyAttributes(int fd, const Attributes& attributes, int& firstError)
{
    for (const auto& [name, value] : attributes) {
        std::string present(value.size(), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), present.data(), present.size());
        if (got == static_cast<ssize_t>(value.size()) && present == value)
            continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0)
            continue;
        if (name == "system.posix_acl_access")
            return false;
        if (firstError == 0)
            firstError = errno;
    }
    return true;
}
#else
int createUnnamed(const std::string&)
{
    return -1;
}
bool linkUnnamed(int, const std::string&)
{
    errno = ENOSYS;
    return false;
}
Attributes readAttributes(const std::string&)
{
    return {};
}
bool copyAttributes(int, const Attributes&, int&)
{
    return true;
}
#endif

} // namespace

bool ReplacementFile::open(const std::string& path)
{
    discard();
    m_losses = {};
    m_path = path;
    const std::size_t slash = path.find_last_of("/\\");
    m_folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const FileStatus old = fileStatus(path);
    m_hadOldFile = old.found && old.regular;
    m_mode = m_hadOldFile ? old.mode : newFileMode();
    m_ownerId = m_hadOldFile ? old.owner : 0;
    m_groupId = m_hadOldFile ? old.group : 0;
    m_attributes = m_hadOldFile ? readAttributes(path) : Attributes{};

    m_fd = createUnnamed(m_folder);
    if (m_fd >= 0)
        return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryName(m_folder);
        const int fd = openFile(candidate, kCreateFlags, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        m_fd = fd;
        m_temporaryPath = candidate;
        removeOnSignal(candidate);
        return true;
    }
    errno = EEXIST;
    return false;
}

bool ReplacementFile::takeOverMetadata()
{
#ifdef _WIN32
    return true; // Windows keeps only a read-only flag, which a new file does not need
#else
    unsigned mode = m_mode;
    if (m_hadOldFile && ::fchown(m_fd, m_ownerId, m_groupId) != 0) {
        m_losses.ownerError = errno;
        // Run by the wrong user, a set-ID program would hand that user's
        // rights to whoever runs it: the bits go with the owner.
        mode &= ~static_cast<unsigned>(S_ISUID);
        if (::fchown(m_fd, static_cast<uid_t>(-1), m_groupId) != 0)
            mode &= ~static_cast<unsigned>(S_ISGID);
        m_losses.setUserIdDropped = (m_mode & S_ISUID) != 0;
        m_losses.setGroupIdDropped = (m_mode & ~mode & S_ISGID) != 0;
    }
    // After the owner: changing it clears the set-ID bits.
    if (::fchmod(m_fd, static_cast<mode_t>(mode)) != 0)
        return false;
    return copyAttributes(m_fd, m_attributes, m_losses.attributesError);
#endif
}

bool ReplacementFile::giveName()
{
    if (!m_temporaryPath.empty())
        return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryName(m_folder);
        if (linkUnnamed(m_fd, candidate)) {
            m_temporaryPath = candidate;
            removeOnSignal(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

bool ReplacementFile::renameIntoPlace(const std::string& backupPath)
{
    if (backupPath.empty() || keepAsBackup(m_path, backupPath))
        return renameReplacing(m_temporaryPath, m_path);
    // No second name to be had: move the original aside, and back again
    // should the rename over it fail.
    if (!renameReplacing(m_path, backupPath))
        return false;
    if (renameReplacing(m_temporaryPath, m_path))
        return true;
    const int error = errno;
    renameReplacing(backupPath, m_path);
    errno = error;
    return false;
}

bool ReplacementFile::commit(const std::string& backupPath)
{
    bool done = takeOverMetadata() && flushToDisk(m_fd) && giveName();
    int error = errno;
    if (::close(m_fd) != 0 && done) {
        done = false;
        error = errno;
    }
    m_fd = -1;
    if (done) {
        done = renameIntoPlace(backupPath);
        error = errno;
    }
    if (!done) {
        discard();
        errno = error;
        return false;
    }
    forgetName();
    flushFolder(m_folder);
    return true;
}

void ReplacementFile::forgetName()
{
    if (!m_temporaryPath.empty())
        stopRemovingOnSignal();
    m_temporaryPath.clear();
}

void ReplacementFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporaryPath.empty())
        removeFile(m_temporaryPath);
    forgetName();
}

} // namespace quilmo
