// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Colors.h"
#include "DesignTree.h"

#include <optional>

class QWidget;

namespace quilmo::platform {

// The colours a bar's design gives it. HighlightColor is the bar's
// background and BtnSelectedColor the face of a pressed button. UnusedColor
// marks the items a menu shows only once expanded (commands not used of
// late); every item of these menus is always shown, so it is read (a bad
// value is still the design's error) and has nothing to colour.
class TActionBarColorMap
{
public:
    // Takes a ColorMap.* property; false for any other.
    bool set(const DesignProperty& property);
    void applyToBar(QWidget* bar) const;

private:
    std::optional<TColor> m_highlight;
    std::optional<TColor> m_buttonSelected;
};

} // namespace quilmo::platform
