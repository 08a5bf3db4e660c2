// SPDX-License-Identifier: GPL-3.0-or-later
#include "Colors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace quilmo::platform {

namespace {

// Resolves design colours to Qt colours and keeps text legible on the face behind it. A name
// becomes a TColor, and that becomes a QColor either from its own bytes or, for system colours,
// from the application palette. The contrast functions then compare text with its face and shift
// the text towards black or white where needed. The same rules serve single colours and the text
// roles of a palette.
struct NamedColor
{
    const char* name;
    TColor value;
};

// Plain values hold red in the low byte, then green, then blue, so 0x0000FF is red. System entries
// carry an index in the low byte instead, which is looked up when the colour is converted.
constexpr std::array kNamedColors = {
    NamedColor{"clBlack", 0x000000},
    NamedColor{"clMaroon", 0x000080},
    NamedColor{"clGreen", 0x008000},
    NamedColor{"clOlive", 0x008080},
    NamedColor{"clNavy", 0x800000},
    NamedColor{"clPurple", 0x800080},
    NamedColor{"clTeal", 0x808000},
    NamedColor{"clGray", 0x808080},
    NamedColor{"clSilver", 0xC0C0C0},
    NamedColor{"clRed", 0x0000FF},
    NamedColor{"clLime", 0x00FF00},
    NamedColor{"clYellow", 0x00FFFF},
    NamedColor{"clBlue", 0xFF0000},
    NamedColor{"clFuchsia", 0xFF00FF},
    NamedColor{"clAqua", 0xFFFF00},
    NamedColor{"clWhite", 0xFFFFFF},
    NamedColor{"clNone", clNone},
    NamedColor{"clScrollBar", clSystemColor | 0},
    NamedColor{"clBackground", clSystemColor | 1},
    NamedColor{"clActiveCaption", clSystemColor | 2},
    NamedColor{"clInactiveCaption", clSystemColor | 3},
    NamedColor{"clMenu", clSystemColor | 4},
    NamedColor{"clWindow", clWindow},
    NamedColor{"clWindowFrame", clSystemColor | 6},
    NamedColor{"clMenuText", clSystemColor | 7},
    NamedColor{"clWindowText", clWindowText},
    NamedColor{"clCaptionText", clSystemColor | 9},
    NamedColor{"clActiveBorder", clSystemColor | 10},
    NamedColor{"clInactiveBorder", clSystemColor | 11},
    NamedColor{"clAppWorkSpace", clSystemColor | 12},
    NamedColor{"clHighlight", clHighlight},
    NamedColor{"clHighlightText", clSystemColor | 14},
    NamedColor{"clBtnFace", clBtnFace},
    NamedColor{"clBtnShadow", clBtnShadow},
    NamedColor{"clGrayText", clSystemColor | 17},
    NamedColor{"clBtnText", clSystemColor | 18},
    NamedColor{"clInactiveCaptionText", clSystemColor | 19},
    NamedColor{"clBtnHighlight", clBtnHighlight},
    NamedColor{"cl3DDkShadow", clSystemColor | 21},
    NamedColor{"cl3DLight", clSystemColor | 22},
    NamedColor{"clInfoText", clSystemColor | 23},
    NamedColor{"clInfoBk", clSystemColor | 24},
};

// Reads the palette on each call, so a colour converted after a theme change gets the new value.
// Several indexes share one role, and those without a case, such as 0 to 3, get the window colour.
QColor systemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 5:
        return palette.color(QPalette::Base);
    case 8:
    case 7:
    case 18:
        return palette.color(QPalette::Text);
    case 13:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 15:
    case 4:
        return palette.color(QPalette::Button);
    case 16:
        return palette.color(QPalette::Dark);
    case 17:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 20:
    case 22:
        return palette.color(QPalette::Light);
    case 6:
    case 21:
        return palette.color(QPalette::Shadow);
    case 23:
        return palette.color(QPalette::ToolTipText);
    case 24:
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Window);
    }
}

// Gives 0 for black up to 1 for white. The channels are made linear before they are weighted,
// because sRGB values are not proportional to light; alpha plays no part.
double relativeLuminance(const QColor& color)
{
    const auto linear = [](float channel) {
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

// Case is ignored, and an unknown name gives nullopt, so the caller decides what to use instead.
std::optional<TColor> colorFromName(const QString& name)
{
    for (const NamedColor& color : kNamedColors) {
        if (name.compare(QLatin1String(color.name), Qt::CaseInsensitive) == 0)
            return color.value;
    }
    return std::nullopt;
}

QColor toQColor(TColor color)
{
    if ((color & clSystemColor) == clSystemColor)
        return systemColor(color & 0xFF);
    if (color == clNone)
        return QColor(Qt::transparent);
    // clMaroon, 0x000080, has 0x80 in the low byte and becomes QColor(128, 0, 0).
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The order of the arguments does not matter. The result runs from 1 for equal luminance to 21 for
// black and white, (1 + 0.05) / (0 + 0.05).
double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Text that already reaches kReadableContrast comes back unchanged. Otherwise it moves in steps of
// a twentieth towards black or white, and the first mix that passes is taken, so it stays close to
// the wanted colour.
QColor readableOn(const QColor& text, const QColor& face)
{
    if (contrastRatio(text, face) >= kReadableContrast)
        return text;
    // One of black and white always reaches 4.5:1 on any face (the worst
    // face still gives 4.58:1), so the walk ends there at the latest.
    const QColor target = contrastRatio(Qt::black, face) >= contrastRatio(Qt::white, face)
                              ? QColor(Qt::black)
                              : QColor(Qt::white);
    const QColor from = text.toRgb();
    for (int step = 1; step <= 20; ++step) {
        // At step 5, t is 0.25: on a white face the target is black, and a channel of 0.8 becomes
        // 0.8 + (0 - 0.8) * 0.25 = 0.6.
        const double t = step / 20.0;
        const QColor mixed =
            QColor::fromRgbF(float(from.redF() + (target.redF() - from.redF()) * t),
                             float(from.greenF() + (target.greenF() - from.greenF()) * t),
                             float(from.blueF() + (target.blueF() - from.blueF()) * t), from.alphaF());
        if (contrastRatio(mixed, face) >= kReadableContrast)
            return mixed;
    }
    // Reached only when step 20, the target colour itself, still misses the limit.
    return target;
}

// On a light face the design's colour is kept however weak its contrast; only on a dark face is it
// adjusted. A face counts as light when black contrasts with it at least as well as white, from a
// luminance of about 0.18.
QColor designColorOn(const QColor& text, const QColor& face)
{
    const bool lightFace = contrastRatio(Qt::black, face) >= contrastRatio(Qt::white, face);
    return lightFace ? text : readableOn(text, face);
}

// A source that isThemeColor accepts is checked on light and dark faces alike; others follow the
// design rule above.
QColor textColorOn(TColor source, const QColor& text, const QColor& face)
{
    return isThemeColor(source) ? readableOn(text, face) : designColorOn(text, face);
}

void keepTextReadable(QPalette& palette, bool designText)
{
    static constexpr std::array<std::pair<QPalette::ColorRole, QPalette::ColorRole>, 3> kTextOnFace = {{
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::Text, QPalette::Base},
    }};
    // The Disabled group is not visited, so disabled text keeps the contrast the palette gives it.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto& [text, face] : kTextOnFace) {
            const QColor readable =
                designText ? designColorOn(palette.color(group, text), palette.color(group, face))
                           : readableOn(palette.color(group, text), palette.color(group, face));
            // setColor marks a role as explicitly set, and such a role no longer follows an
            // inherited palette, so unchanged colours are not written back.
            if (readable != palette.color(group, text))
                palette.setColor(group, text, readable);
        }
    }
}

} // namespace quilmo::platform
