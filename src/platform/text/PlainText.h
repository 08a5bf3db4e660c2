// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QClipboard>
#include <QString>

#include <optional>

class QDropEvent;
class QMimeData;

namespace quilmo::platform {

// A tool tip that shows the text as it is. Qt takes a tool tip that looks
// like HTML (Qt::mightBeRichText) for rich text, which would load the
// pictures it names from the disk; such a text is handed over as rich text
// that spells it out. Every other text is passed unchanged.
QString plainToolTip(const QString& text);

// The text a drop or the clipboard holds, as it was given: a leading byte
// order mark (U+FEFF) stays. QMimeData::text() reads UTF-8 bytes with
// QString::fromUtf8, which drops it; a text held as such is unchanged.
QString plainTextOf(const QMimeData* source);

// The clipboard's text (or the selection's) as it was copied, leading
// U+FEFF included, from this program or another; none when it holds no
// text, or when another program's text is refused (readX11SelectionText).
std::optional<QString> clipboardText(QClipboard::Mode mode = QClipboard::Clipboard);

// The text of a drop, as plainTextOf gives it; another program's drop is
// read as another program's clipboard is, and none when it is refused.
std::optional<QString> droppedText(const QDropEvent& drop);

} // namespace quilmo::platform
