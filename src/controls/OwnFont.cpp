#include "OwnFont.h"

namespace quilmo {

using namespace platform;

void setOwnFont(TControl& control, const TFont& font)
{
    // TControl has no writer for ParentFont other than the design's.
    DesignProperty parentFont;
    parentFont.name = QStringLiteral("ParentFont");
    parentFont.value.kind = DesignValue::Kind::Identifier;
    parentFont.value.text = QStringLiteral("False");
    control.setDesignProperty(parentFont, DesignContext{});
    control.setFont(font);
}

void setOwnFontColor(TControl& control, TColor color)
{
    TFont font = control.font();
    font.color = color;
    setOwnFont(control, font);
}

} // namespace quilmo
