// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quilmo::platform {

// What reading a file by name found.
struct RegularFileContent
{
    // The whole content, when the name is a regular file of at most the
    // limit's bytes; nothing otherwise (missing, unreadable, too large, or a
    // FIFO, a device, a folder).
    std::optional<QByteArray> bytes;
    // The regular file's size when it was opened, so a caller can tell a
    // file over the limit from one that could not be read; -1 when no
    // regular file was opened.
    qint64 size = -1;
};

// Reads the file by its name in the form fileNameBytes gives: on POSIX
// systems the bytes the file system holds, which need not be UTF-8 (a name
// the user typed in another encoding opens too); on Windows UTF-8, opened
// through the wide-character calls. The
// type is checked on the opened file, which is opened without blocking, so
// nothing put under the name can hang the program or feed it without end.
// Memory: the file's size, once.
RegularFileContent readRegularFileContent(const QByteArray& nativeName, qint64 maxSize);

// The content as readRegularFileContent reads it, the name in Qt's form.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxSize);

// A name in Qt's form as the core's file calls take it (SystemFiles.h), and
// back: QFile's encoding on POSIX systems, UTF-8 on Windows (where QFile's
// would be the ANSI code page, which lacks most characters).
QByteArray fileNameBytes(const QString& path);
QString fileNameText(const QByteArray& nativeName);

} // namespace quilmo::platform
