// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActionBarColorMap.h"
#include "ActionClientItem.h"
#include "Control.h"

class QMenuBar;

namespace quilmo::platform {

class TImageList;

// The menu bar: top-level items open menus of commands.
class TActionMainMenuBar : public TControl
{
    Q_OBJECT
    // The bar takes its actions from the manager's bar list, and its font
    // and spacing from its design's Font and the style.
    Q_CLASSINFO("IgnoredDesignProperties",
                "ActionManager,Spacing,UseSystemFont,ColorMap,Caption,EdgeBorders,EdgeInner,EdgeOuter")

public:
    explicit TActionMainMenuBar(TComponent* owner);
    QMenuBar* menuBar() const { return m_menuBar; }
    const TActionBarColorMap& colorMap() const { return m_colors; }
    void build(const QList<TActionClientItem>& items, const TImageList* images);
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    QMenuBar* m_menuBar;
    TActionBarColorMap m_colors;
};

} // namespace quilmo::platform
