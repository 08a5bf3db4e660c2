/*
 * Replaces a file by writing a hidden temporary file beside it and renaming that over the path.
 * The calls go open(), writing through descriptor(), then commit() or discard(). The descriptor
 * and the temporary path record what is still to be cleaned up: both are set only once open() has
 * succeeded and are reset when the work ends, so discard() may be called at any time. Failures
 * travel in errno, which is saved around clean-up calls that could overwrite it. The
 * system-dependent steps sit in small helpers with one version for Windows and one for the rest.
 */
#include "ReplacementFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace quilmo_convert {

namespace {

#ifdef _WIN32
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;

bool flushToDisk(int fd)
{
    return _commit(fd) == 0;
}

// rename() on Windows refuses an existing target.
bool renameOver(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // MoveFileExA reports through GetLastError and leaves errno alone, but the callers read errno.
    errno = EACCES;
    return false;
}

// Windows keeps only a read-only flag, which a new file does not need.
bool setMode(int, unsigned)
{
    return true;
}

bool keepAsBackup(const std::string&, const std::string&)
{
    return false; // no hard links here: the original is renamed instead
}

void flushFolder(const std::string&) {}
#else
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;

bool flushToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

bool renameOver(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool setMode(int fd, unsigned mode)
{
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

// A second name for the original, so the rename over it is the only step
// that changes the path.
bool keepAsBackup(const std::string& path, const std::string& backupPath)
{
    // link() refuses an existing name, so an older backup is removed first; ENOENT only means
    // there was none.
    if (::unlink(backupPath.c_str()) != 0 && errno != ENOENT)
        return false;
    return ::link(path.c_str(), backupPath.c_str()) == 0;
}

// The rename itself reaches the disk only with its folder.
void flushFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "docs/a.txt" gives "docs", "/a.txt" gives "/" and a bare "a.txt" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

} // namespace

unsigned modeForReplacing(const std::string& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return static_cast<unsigned>(status.st_mode) & 07777;
#ifdef _WIN32
    return 0666;
#else
    // umask() can be read only by setting it, so the mask is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~static_cast<unsigned>(mask);
#endif
}

bool ReplacementFile::open(const std::string& path, unsigned mode)
{
    discard();
    const std::size_t slash = path.find_last_of("/\\");
    // The folder keeps its separator, so the temporary file lands in the same folder and the later
    // rename stays within one file system. "docs/a.txt" becomes "docs/.a.txt.quilmo-", then the
    // process number and a varying number.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto seed = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = folder + "." + name + ".quilmo-" + std::to_string(::getpid()) + "-" +
                                      std::to_string((seed + attempt * 7919u) % 1000000u);
        // O_EXCL makes an existing name fail instead of being opened, and the loop then tries a
        // number 7919 further on. Mode 0600 keeps the file private to its owner until setMode.
        const int fd = ::open(candidate.c_str(), kCreateFlags, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        // The mode given to open() is cut down by the umask; setting it on the descriptor is not.
        if (!setMode(fd, mode)) {
            const int error = errno;
            ::close(fd);
            ::unlink(candidate.c_str());
            errno = error;
            return false;
        }
        m_path = path;
        m_temporaryPath = candidate;
        m_fd = fd;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool ReplacementFile::renameIntoPlace(const std::string& backupPath)
{
    if (backupPath.empty() || keepAsBackup(m_path, backupPath))
        return renameOver(m_temporaryPath, m_path);
    // No second name to be had: move the original aside, and back again
    // should the rename over it fail.
    if (!renameOver(m_path, backupPath))
        return false;
    if (renameOver(m_temporaryPath, m_path))
        return true;
    // Moving the original back may change errno, and the caller should see why the first rename
    // failed.
    const int error = errno;
    renameOver(backupPath, m_path);
    errno = error;
    return false;
}

bool ReplacementFile::commit(const std::string& backupPath)
{
    // The data must be on disk before the rename, or a crash could leave the path naming an
    // incomplete file.
    bool done = flushToDisk(m_fd);
    int error = errno;
    // close() can report a late write error, which also stops the rename; an earlier flush error
    // keeps precedence.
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
    // The temporary name no longer exists after the rename; clearing it keeps discard() from
    // trying to unlink it.
    m_temporaryPath.clear();
    flushFolder(m_path);
    return true;
}

void ReplacementFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporaryPath.empty())
        ::unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

} // namespace quilmo_convert
