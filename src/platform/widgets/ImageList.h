// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Component.h"
#include "PictureIcon.h"

#include <QIcon>

namespace quilmo::platform {

// Pictures of one size, addressed by index; each a module entry (PNG, or SVG
// drawn crisp at every device pixel ratio).
class TImageList : public TComponent
{
    Q_OBJECT

    // Pictures are drawn at this size, at most 256 pixels a side.
    Q_PROPERTY(qint64 Width READ designWidth WRITE setDesignWidth)
    Q_PROPERTY(qint64 Height READ designHeight WRITE setDesignHeight)

public:
    explicit TImageList(TComponent* owner);

    int Count() const { return m_icons.size(); }
    QIcon icon(int index) const { return m_icons.value(index).icon(); }
    QSize size() const { return m_size; }
    qint64 designWidth() const { return m_size.width(); }
    qint64 designHeight() const { return m_size.height(); }
    void setDesignWidth(qint64 width);
    void setDesignHeight(qint64 height);
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    QList<PictureIcon> m_icons;
    QSize m_size{16, 16};
};

} // namespace quilmo::platform
