// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignTree.h"
#include "ShortCut.h"

#include <QList>
#include <QString>

namespace quilmo::platform {

// One entry of a menu or tool bar, as the action manager's bars list them.
struct TActionClientItem
{
    QString action;
    QString caption;
    bool captionSet = false;
    int imageIndex = -1;
    bool imageIndexSet = false;
    TShortCut shortcut = 0;
    bool shortcutSet = false;
    bool showCaption = true;
    QList<TActionClientItem> items;
};

// The items of a bar or an item, as a design lists them.
QList<TActionClientItem> readClientItems(const DesignValue& value);
// A line between items, not a command.
bool isSeparator(const TActionClientItem& item);

} // namespace quilmo::platform
