// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include "SystemFiles.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace quilmo::platform {

using quilmo::OpenedFile;
using quilmo::openRegularFile;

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
    const OpenedFile file = openRegularFile(nativeName.toStdString());
    if (file.fd < 0)
        return content;
    content.size = file.size;
    QByteArray bytes;
    if (file.size <= maxSize && readToEnd(file.fd, file.size, maxSize, bytes))
        content.bytes = std::move(bytes);
    ::close(file.fd);
    return content;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxSize)
{
    return readRegularFileContent(fileNameBytes(path), maxSize).bytes;
}

QByteArray fileNameBytes(const QString& path)
{
#ifdef _WIN32
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

QString fileNameText(const QByteArray& nativeName)
{
#ifdef _WIN32
    return QString::fromUtf8(nativeName);
#else
    return QFile::decodeName(nativeName);
#endif
}

} // namespace quilmo::platform
