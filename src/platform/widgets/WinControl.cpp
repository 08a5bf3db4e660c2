/*
 * Places child controls within a client area, first those aligned to an edge, then those held by
 * anchors. Inserting a child lays out all of them again, and so does a resize seen by the event
 * filter that changes the client size. Both steps write the result back to each child's bounds,
 * from which the next layout starts.
 */
#include "WinControl.h"

#include <QEvent>

namespace quilmo::platform {

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget)
{
    widget->installEventFilter(this);
}

TWinControl::~TWinControl()
{
    // The children are QObject children of the window and go after this.
    for (TControl* control : m_controls)
        control->m_parent = nullptr;
}

bool TWinControl::insertChild(TComponent* child, int position)
{
    auto* control = qobject_cast<TControl*>(child);
    if (control == nullptr)
        return false;
    control->setParentControl(this, position);
    alignControls();
    return true;
}

void TWinControl::setFont(const TFont& font)
{
    TControl::setFont(font);
    for (TControl* control : m_controls) {
        // A child with a font of its own keeps it. One that is itself a container passes the font
        // on through this same override.
        if (control->m_parentFont)
            control->setFont(font);
    }
}

void TWinControl::alignControls()
{
    const QSize client = clientWidget()->size();
    QRect free(QPoint(0, 0), client);
    // Top and bottom go first and span the full width; left and right then share the height
    // between them. Within a pass, the control earlier in the list lies nearer the edge. Hidden
    // controls take no space.
    for (TAlign pass : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (TControl* control : m_controls) {
            if (control->m_align != pass || !control->m_visible)
                continue;
            QRect r = control->m_bounds;
            switch (pass) {
            case TAlign::alTop:
                r = QRect(free.left(), free.top(), free.width(), r.height());
                free.setTop(free.top() + r.height());
                break;
            case TAlign::alBottom:
                // QRect's bottom() is the last row inside: with rows 0 to 99 free and a height of
                // 10, the control starts at 90 and free then ends at 89.
                r = QRect(free.left(), free.bottom() + 1 - r.height(), free.width(), r.height());
                free.setBottom(free.bottom() - r.height());
                break;
            case TAlign::alLeft:
                r = QRect(free.left(), free.top(), r.width(), free.height());
                free.setLeft(free.left() + r.width());
                break;
            case TAlign::alRight:
                r = QRect(free.right() + 1 - r.width(), free.top(), r.width(), free.height());
                free.setRight(free.right() - r.width());
                break;
            default:
                r = free;
            }
            control->m_bounds = r;
            control->placeWidget();
        }
    }
    for (TControl* control : m_controls) {
        if (control->m_align != TAlign::alNone)
            continue;
        QRect r = control->m_bounds;
        if (control->isAnchored(Qt::RightEdge)) {
            // With a width of 200 and a distance of 10 the last column is 189. Anchored left as
            // well, the control stretches, but stays at least one pixel wide; otherwise it moves
            // and keeps its width.
            const int right = client.width() - control->m_rightDistance - 1;
            if (control->isAnchored(Qt::LeftEdge))
                r.setRight(qMax(r.left(), right));
            else
                r.moveRight(right);
        }
        if (control->isAnchored(Qt::BottomEdge)) {
            const int bottom = client.height() - control->m_bottomDistance - 1;
            if (control->isAnchored(Qt::TopEdge))
                r.setBottom(qMax(r.top(), bottom));
            else
                r.moveBottom(bottom);
        }
        control->m_bounds = r;
        control->placeWidget();
    }
}

bool TWinControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::Resize) {
        const QSize size = clientWidget()->size();
        if (size != m_lastClientSize) {
            m_lastClientSize = size;
            alignControls();
        }
    }
    return TControl::eventFilter(watched, event);
}

} // namespace quilmo::platform
