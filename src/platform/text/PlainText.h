#pragma once

#include <QClipboard>
#include <QString>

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
// U+FEFF included, from this program or another.
QString clipboardText(QClipboard::Mode mode = QClipboard::Clipboard);

} // namespace quilmo::platform
