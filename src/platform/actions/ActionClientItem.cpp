// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionClientItem.h"

#include "DesignValues.h"

namespace quilmo::platform {

namespace {

// Declared ahead because the two readers call each other: a list reads its items, and an item may
// hold a list.
TActionClientItem readClientItem(const DesignItem& item);

} // namespace

QList<TActionClientItem> readClientItems(const DesignValue& value)
{
    if (value.kind != DesignValue::Kind::Collection)
        throwInvalidPropertyValue();
    QList<TActionClientItem> items;
    for (const DesignItem& item : value.items)
        items.append(readClientItem(item));
    return items;
}

namespace {

TActionClientItem readClientItem(const DesignItem& design)
{
    TActionClientItem item;
    for (const DesignProperty& p : design.properties) {
        if (isNamed(p.name, "Action")) {
            item.action = identifierValue(p.value);
        } else if (isNamed(p.name, "Caption")) {
            item.caption = stringValue(p.value);
            // Records that the design gave a caption, so an empty one can be told from none at
            // all.
            item.captionSet = true;
        } else if (isNamed(p.name, "ImageIndex")) {
            item.imageIndex = static_cast<int>(integerValue(p.value));
            item.imageIndexSet = true;
        } else if (isNamed(p.name, "ShortCut")) {
            item.shortcut = static_cast<TShortCut>(integerValue(p.value));
            item.shortcutSet = true;
        } else if (isNamed(p.name, "ShowCaption")) {
            item.showCaption = booleanValue(p.value);
        } else if (isNamed(p.name, "Items")) {
            // Submenus nest to the depth the design gives them; each level passes the same
            // collection check.
            item.items = readClientItems(p.value);
        } else if (!isNamed(p.name, "Visible") && !isNamed(p.name, "Tag")) {
            // Visible and Tag are accepted without reading their values; an unknown name is an
            // error in the design.
            throwInvalidPropertyValue();
        }
    }
    return item;
}

} // namespace

bool isSeparator(const TActionClientItem& item)
{
    // Both conditions count: an item that names an action stays a command even if its caption is a
    // dash.
    return item.action.isEmpty() && item.caption == u"-";
}

} // namespace quilmo::platform
