// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

namespace quilmo::platform {

// Bands stacked top to bottom, each holding one control across the bar.
class TCoolBar : public TWinControl
{
    Q_OBJECT
    // The bands are laid out from the top, as wide as the bar, in the style's
    // borders.
    Q_CLASSINFO("IgnoredDesignProperties",
                "AutoSize,EdgeBorders,EdgeInner,EdgeOuter,FixedSize,BandBorderStyle")

public:
    explicit TCoolBar(TComponent* owner);

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void alignControls() override;
    void Loaded() override;

private:
    struct Band
    {
        QString control;
        int minWidth = 0;
        int minHeight = 0;
        int width = 0;
    };
    QList<Band> m_bands;
};

} // namespace quilmo::platform
