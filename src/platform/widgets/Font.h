// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Colors.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace quilmo::platform {

struct DesignValue;

// A font as designs give it: face, height in pixels (negative: the
// character height without internal leading), character set, colour, style.
struct TFont
{
    QString name = QStringLiteral("Tahoma");
    int height = -11;
    QString charset = QStringLiteral("DEFAULT_CHARSET");
    TColor color = clWindowText;
    QStringList style; // fsBold, fsItalic, fsUnderline, fsStrikeOut

    // Sets one sub-property ("Name", "Height", "Size", "Charset", "Color",
    // "Style"); false for any other name.
    bool set(const QString& subProperty, const DesignValue& value);
    QFont toQFont() const;
};

// The installed family closest to a face a design names: Tahoma, Verdana,
// MS Sans Serif and Arial fall back to a sans-serif family, Fixedsys and
// Courier to a monospaced one.
QString resolveFontFamily(const QString& face);

} // namespace quilmo::platform
