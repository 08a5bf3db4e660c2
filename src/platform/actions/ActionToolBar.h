// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActionBarColorMap.h"
#include "ActionClientItem.h"
#include "Control.h"

class QToolBar;

namespace quilmo::platform {

class TImageList;

// The tool bar: one button per command, pictures only unless an item shows
// its caption; the short hint is the tool tip.
class TActionToolBar : public TControl
{
    Q_OBJECT
    Q_CLASSINFO("IgnoredDesignProperties",
                "ActionManager,Spacing,Orientation,ColorMap,Caption,EdgeBorders,EdgeInner,EdgeOuter")

public:
    explicit TActionToolBar(TComponent* owner);
    QToolBar* toolBar() const { return m_toolBar; }
    const TActionBarColorMap& colorMap() const { return m_colors; }
    void build(const QList<TActionClientItem>& items, const TImageList* images);
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    QToolBar* m_toolBar;
    TActionBarColorMap m_colors;
};

} // namespace quilmo::platform
