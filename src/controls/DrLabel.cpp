// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrLabel.h"

#include "OwnFont.h"

#include <QPainter>

#include <limits>

namespace quilmo {

using namespace platform;

namespace {

constexpr TColor kWindowFrame = clSystemColor | 6;
constexpr TColor kGrayText = clSystemColor | 17;
// The most of the caption the label draws.
constexpr qsizetype kMaxDrawnLength = 255;

// A one-pixel 3D frame inside the rectangle's exclusive right and bottom:
// top and left in the first colour, right and bottom -- the top-right and
// bottom-left corners with them -- in the second.
void frame3D(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    // For a rectangle at 0,0 of 10 by 5, right is 9 and bottom is 4: the first colour fills column
    // 0 in rows 0 to 3 and row 0 in columns 0 to 8, the second fills column 9 in rows 0 to 3 and
    // the whole of row 4.
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width() - 1;
    const int bottom = rect.top() + rect.height() - 1;
    // An empty rectangle has no edge to draw.
    if (right < left || bottom < top)
        return;
    painter.fillRect(left, top, 1, bottom - top, topLeft);
    painter.fillRect(left, top, right - left, 1, topLeft);
    painter.fillRect(right, top, 1, bottom - top, bottomRight);
    painter.fillRect(left, bottom, right - left + 1, 1, bottomRight);
}

} // namespace

TDRLabel::TDRLabel(TComponent* owner)
    : TLabel(owner), FSavedFontColor(font().color), FBlinkTimer(new TTimer(this))
{
    // The timer gets the default interval but stays off until setBlink chooses a blinking mode.
    FBlinkTimer->setInterval(m_blinkInterval);
    FBlinkTimer->setEnabled(false);
    FBlinkTimer->setOnTimer([this] { BlinkTimerTick(); });
    // Room for the shadow; a design's bounds replace it.
    const QRect current = bounds();
    setBounds(QRect(current.topLeft(), current.size() + QSize(m_deep, m_deep)));
}

void TDRLabel::setHiColor(TColor color)
{
    if (color == m_hiColor)
        return;
    m_hiColor = color;
    widget()->update();
}

void TDRLabel::setLoColor(TColor color)
{
    if (color == m_loColor)
        return;
    m_loColor = color;
    widget()->update();
}

void TDRLabel::setBorder(TDRBorder border)
{
    if (border == m_border)
        return;
    m_border = border;
    widget()->update();
}

void TDRLabel::setCtl3D(bool ctl3D)
{
    if (ctl3D == m_ctl3D)
        return;
    m_ctl3D = ctl3D;
    widget()->update();
}

void TDRLabel::setBlinkInterval(int milliseconds)
{
    if (milliseconds == m_blinkInterval)
        return;
    m_blinkInterval = milliseconds;
    // The timer takes the new interval even while it is off, so a later setBlink needs only to
    // enable it.
    FBlinkTimer->setInterval(milliseconds);
    widget()->update();
}

void TDRLabel::setBlink(TDRBlink blink)
{
    if (blink == m_blink)
        return;
    m_blink = blink;
    // Entering blBlink records the visible colour before the first tick can replace it with Color.
    // Any other mode puts the recorded colour back, as the last tick may have left the caption
    // hidden.
    if (blink == TDRBlink::blBlink)
        FSavedFontColor = font().color;
    else
        setFontColor(FSavedFontColor);
    FBlinkTimer->setEnabled(blink != TDRBlink::blNone);
    widget()->update();
}

void TDRLabel::setShadowColor(TColor color)
{
    if (color == m_shadowColor)
        return;
    m_shadowColor = color;
    widget()->update();
}

void TDRLabel::setDeep(quint8 deep)
{
    // The depth is also the shadow's offset in pixels, so 0 or 3 leaves the present depth in
    // force.
    if (deep == m_deep || (deep != 1 && deep != 2))
        return;
    m_deep = deep;
    widget()->update();
}

void TDRLabel::BlinkTimerTick()
{
    // The font change repaints the label.
    const TColor current = font().color;
    // Any font colour other than HiColor turns to HiColor, so the first tick after another colour
    // shows HiColor and the next one LoColor.
    if (m_blink == TDRBlink::blHiLo)
        setFontColor(current == m_hiColor ? m_loColor : m_hiColor);
    else if (m_blink == TDRBlink::blBlink)
        setFontColor(current == color() ? FSavedFontColor : color());
}

void TDRLabel::setFontColor(TColor color)
{
    setOwnFontColor(*this, color);
}

int TDRLabel::drawTextFlags() const
{
    // Word wrap and top alignment are fixed here; only the horizontal alignment and the
    // accelerator marking follow the label's properties.
    int flags = static_cast<int>(alignment()) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    if (showAccelChar())
        flags |= Qt::TextShowMnemonic;
    return flags;
}

void TDRLabel::paintLabel(QPainter& painter)
{
    const QRect client = widget()->rect();
    if (!isTransparent())
        painter.fillRect(client, toQColor(color()));

    switch (m_border) {
    case TDRBorder::boNone:
        break;
    case TDRBorder::boSingle:
        frame3D(painter, client.adjusted(0, 0, -1, -1), toQColor(kWindowFrame), toQColor(kWindowFrame));
        break;
    case TDRBorder::boRaised:
        frame3D(painter, client.adjusted(0, 0, -1, -1), toQColor(clBtnHighlight), toQColor(clBtnShadow));
        break;
    case TDRBorder::boLowered:
        frame3D(painter, client.adjusted(0, 0, -1, -1), toQColor(clBtnShadow), toQColor(clBtnHighlight));
        break;
    }

    // A font colour equal to Color hides the caption: blBlink relies on it.
    const TColor fontColor = font().color;
    if (fontColor == color())
        return;
    const int flags = drawTextFlags();
    const QString text = Caption().left(kMaxDrawnLength);
    painter.setFont(widget()->font());
    if (m_ctl3D) {
        painter.setPen(toQColor(m_shadowColor));
        painter.drawText(client.translated(m_deep, m_deep), flags, text);
    }
    // The design's colours are for a light face: there they stand as set;
    // on a dark desktop they are lightened until they read. A colour the
    // theme gives (a system colour) is made to read on any face.
    const QColor face = isTransparent() ? widget()->palette().color(QPalette::Window) : toQColor(color());
    painter.setPen(widget()->isEnabled() ? textColorOn(fontColor, toQColor(fontColor), face)
                                         : toQColor(kGrayText));
    painter.drawText(client, flags, text);
}

} // namespace quilmo
