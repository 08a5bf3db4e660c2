// SPDX-License-Identifier: GPL-3.0-or-later
#include "MaskEdit.h"

#include "DesignValues.h"
#include "Exception.h"
#include "GuardedCall.h"
#include "PlatformTexts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace quilmo::platform {

// While a changed field refuses to let the focus go, the mouse press that
// moved the focus away must not reach the control it was meant for: Qt moves
// the focus before it delivers the press.
class MaskFocusGuard : public QObject
{
public:
    using QObject::QObject;
    ~MaskFocusGuard() override { disarm(); }

    void arm(QWidget* field)
    {
        m_field = field;
        if (!m_armed && qApp != nullptr) {
            qApp->installEventFilter(this);
            m_armed = true;
        }
    }
    void disarm()
    {
        if (m_armed && qApp != nullptr)
            qApp->removeEventFilter(this);
        m_armed = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            watched->isWidgetType() && m_field) {
            auto* target = static_cast<QWidget*>(watched);
            return target != m_field && target->window() == m_field->window();
        }
        return false;
    }

private:
    QPointer<QWidget> m_field;
    bool m_armed = false;
};

namespace {

bool isPlainEscape(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

} // namespace

class MaskLineEdit : public QLineEdit
{
public:
    explicit MaskLineEdit(TMaskEdit* edit) : m_edit(edit) {}

protected:
    bool event(QEvent* event) override
    {
        // Esc belongs to a changed field, before any Cancel button's shortcut.
        if (event->type() == QEvent::ShortcutOverride && m_edit->hasChanges() &&
            isPlainEscape(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_edit->hasChanges() && isPlainEscape(event)) {
            m_edit->setShownText(m_edit->m_shownBeforeEdit);
            return;
        }
        // QLineEdit takes the blank character for "unfilled", so typed it goes
        // in as its look-alike, which Text reads back as the blank character.
        if (m_edit->isMasked() && event->text() == m_edit->m_mask.blank() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            insert(EditMask::typedBlank());
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        m_edit->focusEntered(event->reason());
        QLineEdit::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        m_edit->focusLeft(event->reason());
    }

private:
    TMaskEdit* m_edit;
};

TMaskEdit::TMaskEdit(TComponent* owner)
    : TControl(owner, new MaskLineEdit(this)), m_guard(new MaskFocusGuard(this))
{
    setBounds(QRect(0, 0, 121, 21));
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this] { m_modified = lineEdit()->displayText() != m_shownBeforeEdit; });
    connect(lineEdit(), &QLineEdit::textChanged, this, &TMaskEdit::fireChangeIfNeeded);
    applyMaxLength();
}

TMaskEdit::~TMaskEdit()
{
    m_guard->disarm();
}

QLineEdit* TMaskEdit::lineEdit() const
{
    return static_cast<QLineEdit*>(widget());
}

void TMaskEdit::setEditMask(const QString& mask)
{
    const QString text = Text();
    m_maskText = mask;
    m_mask = EditMask::parse(mask);
    {
        // The text is set again below: one change, not one for the mask too.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setInputMask(isMasked() ? m_mask.inputMask() : QString());
    }
    applyMaxLength();
    setText(text);
}

QString TMaskEdit::Text() const
{
    return isMasked() ? m_mask.text(lineEdit()->displayText()) : lineEdit()->text();
}

void TMaskEdit::setText(const QString& text)
{
    setShownText(isMasked() ? m_mask.shownText(text) : text);
}

void TMaskEdit::setShownText(const QString& shown)
{
    lineEdit()->setText(shown);
    m_shownBeforeEdit = lineEdit()->displayText();
    m_modified = false;
    if (isMasked())
        lineEdit()->setCursorPosition(m_mask.firstInput());
    fireChangeIfNeeded();
}

void TMaskEdit::fireChangeIfNeeded()
{
    const QString text = Text();
    if (text == m_lastText)
        return;
    m_lastText = text;
    m_onChange.invoke(this);
}

int TMaskEdit::firstUnfilledPosition() const
{
    return isMasked() ? m_mask.firstUnfilled(lineEdit()->displayText()) : -1;
}

void TMaskEdit::focusEntered(Qt::FocusReason reason)
{
    // Coming back to the window, or back from the refusal, is no new start.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_reentering)
        return;
    m_shownBeforeEdit = lineEdit()->displayText();
}

void TMaskEdit::focusLeft(Qt::FocusReason reason)
{
    if (!hasChanges() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (!widget()->window()->isVisible())
        return;
    const int position = firstUnfilledPosition();
    if (position < 0)
        return;
    QApplication::beep();
    m_guard->arm(widget());
    QTimer::singleShot(0, this, [this, position] {
        m_guard->disarm();
        if (!widget()->window()->isVisible())
            return;
        m_reentering = true;
        lineEdit()->setFocus(Qt::OtherFocusReason);
        m_reentering = false;
        lineEdit()->setCursorPosition(position);
        guardedCall([] { throw Exception(platformText(kErrInvalidInput)); });
    });
}

void TMaskEdit::applyColor()
{
    TControl::applyColor();
    QPalette palette = widget()->palette();
    palette.setColor(QPalette::Base, toQColor(color()));
    keepTextReadable(palette);
    widget()->setPalette(palette);
}

void TMaskEdit::setMaxLength(int length)
{
    m_maxLength = checkedRange(length, 0, 0x7FFFFFFF);
    applyMaxLength();
}

void TMaskEdit::applyMaxLength()
{
    // A masked QLineEdit keeps the mask's length whatever this asks.
    lineEdit()->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

bool TMaskEdit::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    return EventBinding::bindEvent(m_onChange, "OnChange", property, context) ||
           TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
