// SPDX-License-Identifier: GPL-3.0-or-later
#include "Control.h"

#include "Application.h"
#include "PlainText.h"

#include <QEvent>

namespace quilmo::platform {

namespace {

// Finds the way back from a widget to its control through the property set in the TControl
// constructor. A widget without one gives no answer, which differs from a control whose hint is
// empty.
std::optional<QString> controlLongHint(const QWidget* widget)
{
    if (auto* control = qobject_cast<TControl*>(widget->property("quilmoControl").value<QObject*>()))
        return TControl::longHint(control->hint());
    return std::nullopt;
}

} // namespace

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), m_widget(widget)
{
    TApplication::setControlHintReader(controlLongHint);
    m_widget->setProperty("quilmoControl", QVariant::fromValue<QObject*>(this));
    m_widget->setAttribute(Qt::WA_Hover);
}

// When a parent widget has already deleted this one, the QPointer is null and the delete does
// nothing.
TControl::~TControl()
{
    if (m_parent != nullptr)
        m_parent->m_controls.removeOne(this);
    // A window's widget is deleted with the window; a child widget is deleted
    // by its parent widget unless the control goes first.
    delete m_widget.data();
}

// The control leaves its old list before the position is checked, so the position counts the
// remaining siblings: moving the first of three to position 2 puts it last. A negative or too
// large position appends. Docking is left to the caller, as insertChild does with alignControls.
void TControl::setParentControl(TWinControl* parent, int position)
{
    if (m_parent != nullptr)
        m_parent->m_controls.removeOne(this);
    m_parent = parent;
    if (parent == nullptr)
        return;
    if (position < 0 || position > parent->m_controls.size())
        parent->m_controls.append(this);
    else
        parent->m_controls.insert(position, this);
    m_widget->setParent(parent->clientWidget());
    if (m_parentFont)
        setFont(parent->font());
    placeWidget();
    // QWidget::setParent hides the widget, so visibility has to be applied again after it.
    m_widget->setVisible(m_visible);
    rememberAnchorDistances();
}

void TControl::setBounds(const QRect& bounds)
{
    m_bounds = boundedRect(bounds);
    placeWidget();
    rememberAnchorDistances();
    // Only a docked control takes space from its siblings; for the others, new anchor distances
    // are enough.
    if (m_parent != nullptr && m_align != TAlign::alNone)
        m_parent->alignControls();
}

void TControl::placeWidget()
{
    // Without a parent the bounds are only stored, and setParentControl applies them later.
    if (m_widget && m_parent != nullptr)
        m_widget->setGeometry(m_bounds);
}

void TControl::setAlign(TAlign align)
{
    m_align = align;
    if (m_parent != nullptr)
        m_parent->alignControls();
}

void TControl::setAnchors(TAnchors anchors)
{
    m_anchors = anchors;
    rememberAnchorDistances();
}

void TControl::setParentFont(bool parentFont)
{
    m_parentFont = parentFont;
    if (m_parentFont && m_parent != nullptr)
        setFont(m_parent->font());
}

void TControl::setShowHint(bool showHint)
{
    m_showHint = showHint;
    m_parentShowHint = false;
}

void TControl::setColor(TColor color)
{
    m_color = color;
    m_colorSet = true;
    applyColor();
}

bool TControl::isAnchored(Qt::Edge edge) const
{
    switch (edge) {
    case Qt::LeftEdge:
        return m_anchors.testFlag(akLeft);
    case Qt::TopEdge:
        return m_anchors.testFlag(akTop);
    case Qt::RightEdge:
        return m_anchors.testFlag(akRight);
    case Qt::BottomEdge:
        return m_anchors.testFlag(akBottom);
    }
    return false;
}

void TControl::rememberAnchorDistances()
{
    if (m_parent == nullptr)
        return;
    // QRect::right() is left + width - 1, hence the extra 1. With a client width of 200, a control
    // at 110 and 80 wide has right() 189 and a distance of 10. A subclass may give an
    // anchorClientSize other than the present size; the next alignControls then moves the anchored
    // edges by the difference.
    const QSize client = m_parent->anchorClientSize();
    m_rightDistance = client.width() - m_bounds.right() - 1;
    m_bottomDistance = client.height() - m_bounds.bottom() - 1;
}

void TControl::setFont(const TFont& font)
{
    m_font = font;
    m_widget->setFont(font.toQFont());
    // Starts from the widget's present palette so that a background set by applyColor survives a
    // font change.
    QPalette palette = m_widget->palette();
    palette.setColor(QPalette::WindowText, toQColor(font.color));
    palette.setColor(QPalette::Text, toQColor(font.color));
    palette.setColor(QPalette::ButtonText, toQColor(font.color));
    keepTextReadable(palette, !isThemeColor(font.color));
    m_widget->setPalette(palette);
}

void TControl::setVisible(bool visible)
{
    m_visible = visible;
    // Showing a widget that has no parent would open it as a window of its own, so the wish is
    // only remembered until setParentControl.
    if (m_parent != nullptr)
        m_widget->setVisible(visible);
}

void TControl::applyColor()
{
    // Until a colour is set, the widget keeps the background of its style.
    if (!m_colorSet)
        return;
    QPalette palette = m_widget->palette();
    palette.setColor(QPalette::Window, toQColor(m_color));
    keepTextReadable(palette, !isThemeColor(m_font.color));
    m_widget->setPalette(palette);
    m_widget->setAutoFillBackground(true);
}

// Only the first bar divides: "Open|Opens a file" gives "Open" here and "Opens a file" from
// longHint. Without a bar both return the whole hint.
QString TControl::shortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString TControl::longHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

bool TControl::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    const QString& name = property.name;
    const DesignValue& value = property.value;
    if (name.startsWith(u"Font.", Qt::CaseInsensitive)) {
        // Works on a copy, so a font property that is refused leaves the current font as it was.
        // Once one is accepted, the parent's font no longer replaces it.
        TFont font = m_font;
        if (!font.set(name.mid(5), value))
            return false;
        m_parentFont = false;
        setFont(font);
    } else {
        return TComponent::setDesignProperty(property, context);
    }
    return true;
}

void TControl::Loaded()
{
    bool showHint = m_showHint;
    if (m_parentShowHint) {
        showHint = true;
        // The nearest ancestor that does not take its parent's setting decides; if there is none,
        // hints are shown.
        for (TWinControl* parent = m_parent; parent != nullptr; parent = parent->m_parent) {
            if (!parent->m_parentShowHint) {
                showHint = parent->m_showHint;
                break;
            }
        }
    }
    m_widget->setToolTip(showHint ? plainToolTip(shortHint(m_hint)) : QString());
}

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
        // The call is virtual, so a container passes the font on to its own children. A child with
        // its own font stops it there, and the controls inside that child are not touched.
        if (control->m_parentFont)
            control->setFont(font);
    }
}

// Docks the aligned controls first, then moves or stretches the anchored ones. Anchor distances
// are read but not renewed here, so a control squeezed by a small parent regains its size when the
// parent grows again.
void TWinControl::alignControls()
{
    const QSize client = clientWidget()->size();
    QRect free(QPoint(0, 0), client);
    // The order of the passes settles who gets the corners: top and bottom take the full width,
    // left and right the height between them. In a 200 x 100 client, a top control 20 high leaves
    // 80 rows; a left one 50 wide then gets 50 x 80 at (0, 20), and a client one 150 x 80 at (50,
    // 20). Within a pass, the order in m_controls counts.
    for (TAlign pass : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (TControl* control : m_controls) {
            // A hidden control takes no space, so the others fill its place.
            if (control->m_align != pass || !control->m_visible)
                continue;
            QRect r = control->m_bounds;
            switch (pass) {
            case TAlign::alTop:
                r = QRect(free.left(), free.top(), free.width(), r.height());
                free.setTop(free.top() + r.height());
                break;
            case TAlign::alBottom:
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
                // The remaining area is not reduced here, so several alClient controls share the
                // same rectangle.
                r = free;
            }
            // Stored directly, since setBounds on a docked control would call alignControls again
            // without end.
            control->m_bounds = r;
            control->placeWidget();
        }
    }
    for (TControl* control : m_controls) {
        if (control->m_align != TAlign::alNone)
            continue;
        QRect r = control->m_bounds;
        if (control->isAnchored(Qt::RightEdge)) {
            // With a distance of 10 and the client widened from 200 to 300, the right edge goes to
            // 289. A control at 110 and 80 wide becomes 180 wide if it is also anchored left,
            // otherwise it moves to 210. The qMax keeps a stretched control at least one pixel
            // wide.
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
        // m_lastClientSize starts out invalid, so the first resize lays the children out. Later
        // ones do so only when the client area itself changed. The event is passed on, so the
        // widget still handles it.
        if (size != m_lastClientSize) {
            m_lastClientSize = size;
            alignControls();
        }
    }
    return TControl::eventFilter(watched, event);
}

} // namespace quilmo::platform
