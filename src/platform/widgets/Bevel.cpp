// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bevel.h"

#include <QPainter>

namespace quilmo::platform {

namespace {
// Draws a bevel control's edges and lines from one-pixel filled rectangles in the shadow and
// highlight colours. The control creates this widget and hands it a pointer to itself; the widget
// keeps no shape or style of its own but asks the control at each paint. The control's setters
// therefore store the new value and call update(), which schedules the repaint.
class BevelWidget : public QWidget
{
public:
    explicit BevelWidget(const TBevel* bevel) : m_bevel(bevel) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TBevel* m_bevel;
};

// Pixel-exact segments: the end point itself is not drawn, as with a pen
// moved to (x1, y1) and drawn to (x2, y2).
void line(QPainter& painter, const QColor& colour, int x1, int y1, int x2, int y2)
{
    // Going left or up, the start pixel is painted and the end left out: from x 5 to x 2 fills 3,
    // 4 and 5. Equal points and slanted lines draw nothing.
    if (y1 == y2 && x2 > x1)
        painter.fillRect(x1, y1, x2 - x1, 1, colour);
    else if (x1 == x2 && y2 > y1)
        painter.fillRect(x1, y1, 1, y2 - y1, colour);
    else if (y1 == y2 && x2 < x1)
        painter.fillRect(x2 + 1, y1, x1 - x2, 1, colour);
    else if (x1 == x2 && y2 < y1)
        painter.fillRect(x1, y2 + 1, 1, y1 - y2, colour);
}

// Top and left edges in the first colour, right and bottom in the second,
// inside the rectangle's exclusive right and bottom.
void bevelRect(QPainter& painter, const QColor& first, const QColor& second, int left, int top, int right,
               int bottom)
{
    // The four strokes run round the rectangle, each leaving its end corner to the next. The
    // bottom left corner thus gets the first colour and the top right one the second.
    line(painter, first, left, bottom, left, top);
    line(painter, first, left, top, right, top);
    line(painter, second, right, top, right, bottom);
    line(painter, second, right, bottom, left, bottom);
}

void BevelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool lowered = m_bevel->style() == TBevelStyle::bsLowered;
    const QColor shadow = toQColor(clBtnShadow);
    const QColor highlight = toQColor(clBtnHighlight);
    const QColor first = lowered ? shadow : highlight;
    const QColor second = lowered ? highlight : shadow;
    const int w = width();
    const int h = height();
    switch (m_bevel->shape()) {
    case TBevelShape::bsBox:
        // Column `right` and row `bottom` are themselves painted, so a 50 by 50 widget passes 49
        // for both.
        bevelRect(painter, first, second, 0, 0, w - 1, h - 1);
        break;
    case TBevelShape::bsFrame:
        // Two one-colour rectangles a pixel apart make the groove; the upper left one comes second
        // and wins where they cross.
        bevelRect(painter, second, second, 1, 1, w - 1, h - 1);
        bevelRect(painter, first, first, 0, 0, w - 2, h - 2);
        break;
    case TBevelShape::bsTopLine:
        // The end is left out, so `w` reaches the last column, w - 1.
        line(painter, first, 0, 0, w, 0);
        line(painter, second, 0, 1, w, 1);
        break;
    case TBevelShape::bsBottomLine:
        line(painter, first, 0, h - 2, w, h - 2);
        line(painter, second, 0, h - 1, w, h - 1);
        break;
    case TBevelShape::bsLeftLine:
        line(painter, first, 0, 0, 0, h);
        line(painter, second, 1, 0, 1, h);
        break;
    case TBevelShape::bsRightLine:
        line(painter, first, w - 2, 0, w - 2, h);
        line(painter, second, w - 1, 0, w - 1, h);
        break;
    case TBevelShape::bsSpacer:
        break;
    }
}

} // namespace

// The widget only stores the pointer here, as the control is still being built.
TBevel::TBevel(TComponent* owner) : TControl(owner, new BevelWidget(this))
{
    setBounds(QRect(0, 0, 50, 50));
}

void TBevel::setShape(TBevelShape shape)
{
    m_shape = shape;
    widget()->update();
}

void TBevel::setStyle(TBevelStyle style)
{
    m_style = style;
    widget()->update();
}

} // namespace quilmo::platform
