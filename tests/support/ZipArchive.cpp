// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

// Builds the archive as a file in a temporary directory, since libzip writes to a path here, and
// returns its bytes read back before the directory is removed; most failures end the process
// through qFatal.
QByteArray makeArchive(const QList<ZipEntry>& entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("m.zip")));
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("zip_open failed: %d", error);
    for (const ZipEntry& entry : entries) {
        // The data and deflate of a directory entry are ignored.
        if (entry.name.endsWith('/')) {
            zip_dir_add(archive, entry.name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The final 0 leaves the buffer with the caller: libzip reads it only in zip_close, so
        // entries must stay unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            qFatal("zip_file_add failed");
        zip_set_file_compression(archive, zip_uint64_t(index), entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
    }
    if (zip_close(archive) != 0)
        qFatal("zip_close failed");
    QFile file(QString::fromLocal8Bit(path));
    // With no entries libzip leaves no file behind, so an empty list ends here.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("archive not written");
    return file.readAll();
}
