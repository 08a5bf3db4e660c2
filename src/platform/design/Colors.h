#pragma once

#include <QColor>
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

} // namespace quilmo::platform
