// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformStyle.h"

namespace quilmo::platform {

// Gives two style hints fixed answers, whatever the option or widget, and passes every other hint
// to the base proxy, so the desktop style decides it.
int PlatformStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ComboBox_Popup:
        return 0;
    case SH_MenuBar_AltKeyNavigation:
        return 1;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

} // namespace quilmo::platform
