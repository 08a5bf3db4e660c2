// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

namespace quilmo::platform {

// A one-pixel 3D line or frame in the button shadow and highlight colours:
// lowered draws shadow above or left of highlight, raised the reverse.
class TBevel : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TBevelShape Shape READ shape WRITE setShape)
    Q_PROPERTY(TBevelStyle Style READ style WRITE setStyle)

public:
    enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
    Q_ENUM(TBevelShape)
    enum class TBevelStyle { bsLowered, bsRaised };
    Q_ENUM(TBevelStyle)

    explicit TBevel(TComponent* owner);

    TBevelShape shape() const { return m_shape; }
    TBevelStyle style() const { return m_style; }
    void setShape(TBevelShape shape);
    void setStyle(TBevelStyle style);

private:
    TBevelShape m_shape = TBevelShape::bsBox;
    TBevelStyle m_style = TBevelStyle::bsLowered;
};

using TBevelShape = TBevel::TBevelShape;
using TBevelStyle = TBevel::TBevelStyle;

} // namespace quilmo::platform
