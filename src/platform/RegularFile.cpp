/*
 * Opens the path first and checks type and size on the descriptor, then reads to end of file into
 * a growing buffer. Success and failure after the open meet at one close.
 */
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilmo::platform {

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxSize)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat status;
    bool complete = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxSize;
    if (complete) {
        // The size may change while we read: one byte more than the limit
        // tells a file that grew past it.
        bytes.resize(static_cast<qsizetype>(status.st_size) + 1);
        qsizetype total = 0;
        for (;;) {
            if (total == bytes.size()) {
                if (total > maxSize) {
                    complete = false;
                    break;
                }
                // With a limit of 100 and a reported size of 10, the buffer grows 11, 22, 44, 88,
                // 101. It must grow whenever it is full: a read of zero bytes returns 0, which
                // would pass for end of file.
                bytes.resize(std::min<qsizetype>(2 * total, maxSize + 1));
            }
            const ssize_t got = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // Zero is end of file; an error discards what was already read.
                complete = got == 0;
                break;
            }
            total += got;
        }
        bytes.truncate(total);
    }
    ::close(fd);
    if (!complete)
        return std::nullopt;
    return bytes;
}

} // namespace quilmo::platform
