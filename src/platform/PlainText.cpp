/*
 * Escapes only text Qt would take for markup, keeping its spaces and line breaks.
 */
#include "PlainText.h"

#include <QTextDocument>

namespace quilmo::platform {

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

} // namespace quilmo::platform
