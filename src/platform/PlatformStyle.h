// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace quilmo::platform {

// The desktop's own style with the keyboard and list habits the windows'
// designs assume: a drop-down list opens below its box showing at most its
// drop-down count of items and scrolls (instead of a menu over the whole
// screen), and pressing and releasing Alt alone moves the focus to the menu
// bar.
class PlatformStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace quilmo::platform
