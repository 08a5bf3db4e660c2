// SPDX-License-Identifier: GPL-3.0-or-later
#include "Label.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace quilmo::platform {

namespace {

// A label of ours. Whether it is a link shows only once its design is read,
// later than the toolkit asks for the interface, so the role is looked up
// each time.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override
    {
        const TLabel* control = label();
        return control != nullptr && control->isLink() ? QAccessible::Link : QAccessible::StaticText;
    }
    QString text(QAccessible::Text kind) const override
    {
        const TLabel* control = label();
        // The caption serves as the name only while no accessible name has been set on the widget,
        // and goes out without its & markers.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty() && control != nullptr)
            return control->displayText();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override
    {
        const TLabel* control = label();
        return control != nullptr && control->isLink() ? QStringList{pressAction(), setFocusAction()}
                                                       : QStringList();
    }
    void doAction(const QString& name) override
    {
        TLabel* control = label();
        if (control == nullptr || !control->isLink())
            return;
        if (name == pressAction())
            control->activate();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    // Null when the widget carries no control in this property, or one that is no TLabel, so
    // callers have to check it.
    TLabel* label() const
    {
        return qobject_cast<TLabel*>(widget()->property("quilmoControl").value<QObject*>());
    }
};

QAccessibleInterface* labelAccessible(const QString& className, QObject* object)
{
    // LabelWidget has no Q_OBJECT macro, so Qt knows it by the name QLabel. Other QLabels come by
    // here too, TImage's for one; the property tells them apart, and null leaves them to Qt.
    if (className == u"QLabel") {
        if (qobject_cast<TLabel*>(object->property("quilmoControl").value<QObject*>()) != nullptr)
            return new LabelAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

// What screen readers are told of a label: one that acts when clicked is a
// link that can be pressed. Installed once, by the first label.
void installLabelAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(labelAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// Hands painting, mouse and link keys to its TLabel. It is made while that TLabel is still under
// construction, so the constructor may store the pointer but not call through it.
class LabelWidget : public QLabel
{
public:
    // The text is kept for size hints and accessibility; the label paints it.
    explicit LabelWidget(TLabel* label) : m_label(label)
    {
        installLabelAccessibility();
        setTextFormat(Qt::PlainText);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // QLabel's own paintEvent is not called; it would draw the text a second time. The focus
        // frame comes last, to lie on top.
        m_label->paintLabel(painter);
        if (hasFocus()) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // Keys that do not press a link go on to QLabel, so a plain label swallows none of them
        // here.
        if (m_label->isLink() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space))
            m_label->activate();
        else
            QLabel::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override { m_label->handlePress(event); }
    // The second press of a double click is a press like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override { m_label->handlePress(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { m_label->handleRelease(event); }
    void enterEvent(QEnterEvent*) override { m_label->mouseEntered(); }
    void leaveEvent(QEvent*) override { m_label->mouseLeft(); }

private:
    TLabel* m_label;
};

TLabel::TLabel(TComponent* owner) : TControl(owner, new LabelWidget(this))
{
    setBounds(QRect(0, 0, 65, 17));
}

QString TLabel::displayText() const
{
    if (!m_showAccelChar)
        return m_caption;
    QString text;
    for (qsizetype i = 0; i < m_caption.size(); ++i) {
        // A marker is skipped and the character after it is taken as it is: "Save && &Exit" gives
        // "Save & Exit". A lone & at the end stays.
        if (m_caption[i] == u'&' && i + 1 < m_caption.size())
            ++i;
        text += m_caption[i];
    }
    return text;
}

void TLabel::setCaption(const QString& caption)
{
    // Stored first, since displayText() and adjustBounds() both read m_caption.
    m_caption = caption;
    static_cast<QLabel*>(widget())->setText(displayText());
    adjustBounds();
    widget()->update();
}

void TLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    adjustBounds();
}

void TLabel::setTransparent(bool transparent)
{
    m_transparent = transparent;
    widget()->update();
}

// Shared by measuring and painting, so that both break lines alike. The vertical layout is left
// out because it does not change the size; paintLabel adds it.
int TLabel::textFlags() const
{
    int flags = static_cast<int>(m_alignment) | Qt::TextExpandTabs;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

void TLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    // An empty caption still takes a line's height, as a space does.
    QString text = m_caption;
    // With accelerators on, a caption of just & shows nothing and counts as empty.
    if (text.isEmpty() || (m_showAccelChar && text == u"&"))
        text += u' ';
    const QRect current = bounds();
    // Wrapped text is measured in the present width and grows downwards; otherwise the width is
    // practically unbounded.
    const int room = m_wordWrap ? qMax(1, current.width()) : 0x7FFF;
    const int flags = (textFlags() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft | Qt::AlignTop;
    const QRect needed = QFontMetrics(widget()->font()).boundingRect(QRect(0, 0, room, 0x7FFF), flags, text);
    int left = current.left();
    // Keeps the right edge in place: left 10 and width 65 with 40 needed moves left to 35, and the
    // edge stays at 75.
    if (m_alignment == Qt::AlignRight)
        left += current.width() - needed.width();
    if (needed.size() != current.size() || left != current.left())
        setBounds(QRect(QPoint(left, current.top()), needed.size()));
}

void TLabel::setFont(const TFont& font)
{
    TControl::setFont(font);
    adjustBounds();
    widget()->update();
}

void TLabel::applyColor()
{
    TControl::applyColor();
    // The painting fills the background itself, and only when not transparent.
    widget()->setAutoFillBackground(false);
    widget()->update();
}

void TLabel::paintLabel(QPainter& painter)
{
    QWidget* label = widget();
    const QRect area = label->rect();
    if (!m_transparent)
        painter.fillRect(area, label->palette().color(QPalette::Window));
    painter.setFont(label->font());
    const int flags = textFlags() | static_cast<int>(m_layout);
    if (label->isEnabled()) {
        // What is behind a transparent label is its parent's face, which the
        // label's own window colour follows. A colour the design set stands
        // on a light face, the kind it was made for; one the theme gives (a
        // system colour) is made to read on any face.
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor face = label->palette().color(QPalette::Window);
        painter.setPen(textColorOn(font().color, text, face));
        painter.drawText(area, flags, m_caption);
    } else {
        // Disabled text looks engraved: a copy in the highlight colour one pixel down and right,
        // then the shadow-coloured one over it. In the other order the highlight would cover the
        // text.
        painter.setPen(toQColor(clBtnHighlight));
        painter.drawText(area.translated(1, 1), flags, m_caption);
        painter.setPen(toQColor(clBtnShadow));
        painter.drawText(area, flags, m_caption);
    }
}

// The focus policy is also the link flag that isLink() reads, so giving a label strong focus for
// another reason would turn it into a link for keys and screen readers.
void TLabel::makeLink()
{
    widget()->setFocusPolicy(Qt::StrongFocus);
}

bool TLabel::isLink() const
{
    return widget()->focusPolicy() == Qt::StrongFocus;
}

// The way in for keys and screen readers, which test isLink() beforehand; mouse clicks invoke the
// handler from handleRelease instead.
void TLabel::activate()
{
    m_onClick.invoke(this);
}

void TLabel::mousePressed(QMouseEvent*) {}
void TLabel::mouseReleased(QMouseEvent*) {}
void TLabel::mouseEntered() {}
void TLabel::mouseLeft() {}

void TLabel::handlePress(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    mousePressed(event);
}

void TLabel::handleRelease(QMouseEvent* event)
{
    // A click needs the left press on this label and the release inside it, so dragging out
    // cancels. Worked out before the flag is cleared.
    const bool click = event->button() == Qt::LeftButton && m_leftPressed &&
                       widget()->rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_leftPressed = false;
    // The click handler may destroy the label, so after the call its members may be touched only
    // while alive still holds.
    const QPointer<TLabel> alive(this);
    if (click)
        m_onClick.invoke(this);
    if (alive)
        mouseReleased(event);
}

namespace {

// Indexed by the design's enum values and searched the other way round by the getters, so the
// order has to follow the enums.
constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
constexpr Qt::Alignment kLayouts[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};

} // namespace

TLabel::TAlignment TLabel::designAlignment() const
{
    return static_cast<TAlignment>(std::find(std::begin(kAlignments), std::end(kAlignments), m_alignment) -
                                   std::begin(kAlignments));
}

void TLabel::setDesignAlignment(TAlignment alignment)
{
    m_alignment = kAlignments[static_cast<int>(alignment)];
    adjustBounds();
    widget()->update();
}

TLabel::TTextLayout TLabel::layout() const
{
    return static_cast<TTextLayout>(std::find(std::begin(kLayouts), std::end(kLayouts), m_layout) -
                                    std::begin(kLayouts));
}

void TLabel::setLayout(TTextLayout layout)
{
    m_layout = kLayouts[static_cast<int>(layout)];
    widget()->update();
}

void TLabel::setWordWrap(bool wordWrap)
{
    m_wordWrap = wordWrap;
    adjustBounds();
    widget()->update();
}

void TLabel::setShowAccelChar(bool show)
{
    m_showAccelChar = show;
    // Goes through setCaption because the setting changes the text given to the widget, the
    // measured size and the painting together.
    setCaption(m_caption);
}

bool TLabel::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (EventBinding::bindEvent(m_onClick, "OnClick", property, context)) {
        makeLink();
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

void TLabel::Loaded()
{
    TControl::Loaded();
    // Measures once more after loading, since properties are set one at a time and earlier
    // measurements may have used unfinished values.
    adjustBounds();
}

} // namespace quilmo::platform
