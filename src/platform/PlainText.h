#pragma once

#include <QString>

namespace quilmo::platform {

// A tool tip that shows the text as it is. Qt takes a tool tip that looks
// like HTML (Qt::mightBeRichText) for rich text, which would load the
// pictures it names from the disk; such a text is handed over as rich text
// that spells it out. Every other text is passed unchanged.
QString plainToolTip(const QString& text);

} // namespace quilmo::platform
