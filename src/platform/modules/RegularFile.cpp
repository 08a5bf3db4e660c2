#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilmo::platform {

namespace {

// Reads to the end; false when the file ends past maxSize or a read fails.
bool readToEnd(int fd, qint64 expectedSize, qint64 maxSize, QByteArray& bytes)
{
    // The size may change while we read: one byte more than the limit
    // tells a file that grew past it.
    bytes.resize(static_cast<qsizetype>(expectedSize) + 1);
    qsizetype total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxSize)
                return false;
            bytes.resize(std::min<qsizetype>(2 * total, maxSize + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            bytes.truncate(total);
            return got == 0;
        }
        total += got;
    }
}

} // namespace

RegularFileContent readRegularFileContent(const QByteArray& nativeName, qint64 maxSize)
{
    RegularFileContent content;
    // The system would read the name only up to a NUL, which is no file's
    // name (a dropped URL can carry one as %00).
    if (nativeName.contains('\0'))
        return content;
    const int fd = ::open(nativeName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return content;
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        content.size = status.st_size;
        QByteArray bytes;
        if (status.st_size <= maxSize && readToEnd(fd, status.st_size, maxSize, bytes))
            content.bytes = std::move(bytes);
    }
    ::close(fd);
    return content;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxSize)
{
    return readRegularFileContent(QFile::encodeName(path), maxSize).bytes;
}

} // namespace quilmo::platform
