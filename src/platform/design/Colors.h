// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>

namespace quilmo::platform {

// A colour as the designs store it: 0x00BBGGRR for red-green-blue, or
// 0xFF0000nn for the system colour nn. Compared as stored values.
using TColor = qint32;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;

// A named colour (clRed, clBtnFace, ...) or nothing.
std::optional<TColor> colorFromName(const QString& name);
QColor toQColor(TColor color);

// How far apart two colours are to the eye, from 1:1 (the same) to 21:1
// (black on white), by the relative luminance of the sRGB colours.
double contrastRatio(const QColor& first, const QColor& second);
// Text of this colour reads on this face when they contrast 4.5:1 or more.
inline constexpr double kReadableContrast = 4.5;
// `text` where it reads on `face`; otherwise `text` moved towards black or
// white, whichever stands out more on the face, just far enough to read.
// A design's colours are chosen for a light desktop: on a dark one its navy
// link turns light blue, and the theme's white text on the design's light
// bar turns dark.
QColor readableOn(const QColor& text, const QColor& face);
// A design's own text colour as drawn on `face`: as the design set it on a
// light face, the kind it was made for (the link's red on the light theme
// is the design's red, though it contrasts less than 4.5:1), and readableOn
// the face where a dark theme has changed it.
QColor designColorOn(const QColor& text, const QColor& face);
// Text of the colour `source` (drawn as `text`) on `face`: designColorOn for
// a colour the design set, readableOn for one the theme gives.
QColor textColorOn(TColor source, const QColor& text, const QColor& face);
// Makes the text roles of a palette read on the faces they are drawn on
// (window text on the window, button text on the button, text on the
// base), in the active and inactive groups; the disabled group is meant
// to be faint. Text in a colour the design set (`designText`) is moved only
// as designColorOn moves it.
void keepTextReadable(QPalette& palette, bool designText = false);
// Whether a colour is the theme's (a system colour) rather than one a design set.
inline bool isThemeColor(TColor color)
{
    return (color & clSystemColor) == clSystemColor;
}

} // namespace quilmo::platform
