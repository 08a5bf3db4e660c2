#pragma once

#include <QByteArray>
#include <QClipboard>

#include <optional>

namespace quilmo::platform {

// The UTF-8 bytes of the text another X11 program holds in the clipboard
// (or the selection), as it gave them. Qt decodes them with
// QString::fromUtf8, which drops a leading byte order mark; a text the user
// copied with one must be pasted with it. The bytes are read over a
// connection of our own, so no event of Qt's is taken.
//
// Empty when the platform is not X11, when this program owns the clipboard
// (Qt then hands over the text itself, unchanged), when the owner offers no
// UTF-8 text or does not answer within 5 s, or when the text passes 1 GiB:
// the caller then takes Qt's reading.
std::optional<QByteArray> readX11SelectionText(QClipboard::Mode mode);

} // namespace quilmo::platform
