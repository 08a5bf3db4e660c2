// SPDX-License-Identifier: GPL-3.0-or-later
#include "Font.h"

#include "DesignValues.h"

#include <QFontDatabase>
#include <QHash>

namespace quilmo::platform {

namespace {

// A design's font Size is in points; its Height in pixels of the screen the
// design was made on, 96 to the inch (a point is 1/72 inch). Size becomes
// the negative Height, rounded to the nearest pixel, as the class library
// stores it.
constexpr int kDesignPixelsPerInch = 96;
// Half of this is added before the division so that it rounds: Size 8 gives (8 * 96 + 36) / 72 =
// 11, stored as -11, and Size 10 gives 996 / 72 = 13, stored as -13.
constexpr int kPointsPerInch = 72;

} // namespace

// Size and Height write the same field, so of the two the one set last holds. An unknown name
// returns false with the font unchanged.
bool TFont::set(const QString& subProperty, const DesignValue& value)
{
    if (subProperty.compare(u"Name", Qt::CaseInsensitive) == 0)
        name = stringValue(value);
    else if (subProperty.compare(u"Height", Qt::CaseInsensitive) == 0)
        height = static_cast<int>(integerValue(value));
    else if (subProperty.compare(u"Size", Qt::CaseInsensitive) == 0)
        height = -static_cast<int>((integerValue(value) * kDesignPixelsPerInch + kPointsPerInch / 2) /
                                   kPointsPerInch);
    else if (subProperty.compare(u"Charset", Qt::CaseInsensitive) == 0)
        charset = value.kind == DesignValue::Kind::Integer ? QString::number(value.integer)
                                                           : identifierValue(value);
    else if (subProperty.compare(u"Color", Qt::CaseInsensitive) == 0)
        color = colorValue(value);
    else if (subProperty.compare(u"Style", Qt::CaseInsensitive) == 0)
        style = setValue(value);
    else
        return false;
    return true;
}

QString resolveFontFamily(const QString& face)
{
    // Keyed by the lower-case face, so Tahoma and TAHOMA share an entry. Entries stay for the life
    // of the process: a family installed later is not noticed for a face already looked up.
    static QHash<QString, QString> resolved;
    const QString key = face.toLower();
    if (const auto it = resolved.constFind(key); it != resolved.constEnd())
        return *it;

    const QStringList installed = QFontDatabase::families();
    // Gives the first installed candidate in list order, in the candidate's own spelling, or an
    // empty string when none is installed, which the code below takes as the cue to fall back.
    auto firstInstalled = [&](const QStringList& candidates) -> QString {
        for (const QString& candidate : candidates) {
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        }
        return QString();
    };
    QString family = firstInstalled({face});
    if (family.isEmpty()) {
        // A missing face is sorted by fragments of its name: Courier New contains courier and goes
        // to the monospaced list, Verdana matches none and goes to the sans-serif one.
        const bool monospaced = key.contains(u"fixedsys") || key.contains(u"courier") ||
                                key.contains(u"mono") || key.contains(u"terminal") || key.contains(u"consol");
        family = monospaced ? firstInstalled({"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "FreeMono"})
                            : firstInstalled({"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"});
        if (family.isEmpty())
            family =
                QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont)
                    .family();
    }
    resolved.insert(key, family);
    return family;
}

QFont TFont::toQFont() const
{
    QFont font(resolveFontFamily(name));
    // Qt takes pixel sizes above zero, so the sign is dropped and a Height of 0 becomes 1.
    font.setPixelSize(qMax(1, qAbs(height)));
    font.setBold(style.contains(u"fsBold", Qt::CaseInsensitive));
    font.setItalic(style.contains(u"fsItalic", Qt::CaseInsensitive));
    font.setUnderline(style.contains(u"fsUnderline", Qt::CaseInsensitive));
    font.setStrikeOut(style.contains(u"fsStrikeOut", Qt::CaseInsensitive));
    if (name.contains(u"Fixedsys", Qt::CaseInsensitive) || name.contains(u"Courier", Qt::CaseInsensitive))
        font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace quilmo::platform
