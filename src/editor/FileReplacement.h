// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace quilmo {

// Puts bytes under path as one step: they go to a new file in the same
// folder, reach the disk, and the new file is renamed over the name. The
// name itself is replaced, so a symbolic link there is replaced by the file,
// never written through. False when any step fails; the old file then stays
// as it was and no copy is left beside it.
bool replaceFile(const QString& path, const QByteArray& bytes);

} // namespace quilmo
