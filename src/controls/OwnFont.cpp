// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnFont.h"

namespace quilmo {

using namespace platform;

void setOwnFont(TControl& control, const TFont& font)
{
    // Done before setFont, so the control has already stopped following its parent when the font
    // arrives.
    control.setParentFont(false);
    control.setFont(font);
}

void setOwnFontColor(TControl& control, TColor color)
{
    // Starts from the current font, so everything but the colour is kept.
    TFont font = control.font();
    font.color = color;
    setOwnFont(control, font);
}

} // namespace quilmo
