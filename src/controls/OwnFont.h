// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

namespace quilmo {

// Gives the control a font of its own. As with a font written in a design,
// the control stops following its parent's font, so a colour set by the
// program survives the control being placed in a window and the window's
// font being read again.
void setOwnFont(platform::TControl& control, const platform::TFont& font);

// The same for the colour alone.
void setOwnFontColor(platform::TControl& control, platform::TColor color);

} // namespace quilmo
