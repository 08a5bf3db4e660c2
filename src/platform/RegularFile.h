#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quilmo::platform {

// The whole content of the file, when it is a regular file of at most
// maxSize bytes; nothing otherwise (missing, unreadable, too large, or a
// FIFO, a device, a folder). The type is checked on the opened file, which
// is opened without blocking, so nothing put under the name can hang the
// program or feed it without end.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxSize);

} // namespace quilmo::platform
