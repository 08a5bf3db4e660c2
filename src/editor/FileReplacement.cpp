// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileReplacement.h"

#include "RegularFile.h"
#include "ReplacementFile.h"

#include <cerrno>
#include <unistd.h>

namespace quilmo {

namespace {

// Writes the bytes through a ReplacementFile, which is committed after writeAll has put out every
// byte and discarded when a write fails.
bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // A call may take fewer bytes than asked: when 4 of 10 go out, the next round offers the
        // other 6.
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& bytes)
{
    ReplacementFile replacement;
    if (!replacement.open(platform::fileNameBytes(path).toStdString()))
        return false;
    if (!writeAll(replacement.descriptor(), bytes.constData(), bytes.size())) {
        replacement.discard();
        return false;
    }
    return replacement.commit();
}

} // namespace quilmo
