#include "MaskEdit.h"

#include "Application.h"
#include "DesignProperties.h"
#include "Exception.h"
#include "PlatformTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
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
        // The filter is installed once however often this is called; a further call only changes
        // the field. qApp is null once the application object is gone.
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
    // Returning true swallows the press. Presses on the field itself or in other windows pass. An
    // application filter also sees objects that are no widgets, hence the type test before the
    // cast.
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
    // Turns null if the field is destroyed while armed, and the filter then lets everything
    // through.
    QPointer<QWidget> m_field;
    bool m_armed = false;
};

class MaskLineEdit : public QLineEdit
{
public:
    explicit MaskLineEdit(TMaskEdit* edit) : m_edit(edit) {}

protected:
    bool event(QEvent* event) override
    {
        // Esc belongs to a changed field, before any Cancel button's shortcut.
        if (event->type() == QEvent::ShortcutOverride && m_edit->isMasked() && m_edit->m_modified) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                event->accept();
                return true;
            }
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!m_edit->isMasked()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            if (!m_edit->undo())
                event->ignore();
            return;
        }
        if (event == QKeySequence::Copy || event == QKeySequence::SelectAll) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (event == QKeySequence::Cut) {
            copy();
            m_edit->eraseSelection();
            return;
        }
        if (event == QKeySequence::Paste) {
            m_edit->paste(QGuiApplication::clipboard()->text());
            return;
        }
        if (event == QKeySequence::Undo) {
            m_edit->undo();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Leaves the key to the window's default button.
            QLineEdit::keyPressEvent(event);
            return;
        case Qt::Key_Backspace:
            m_edit->erase(false);
            return;
        case Qt::Key_Delete:
            m_edit->erase(true);
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (event->modifiers() & Qt::ShiftModifier)
                QLineEdit::keyPressEvent(event);
            else
                m_edit->moveCursor(event->key());
            return;
        default:
            break;
        }
        const QString text = event->text();
        if (!text.isEmpty() && text.front().isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            for (QChar c : text)
                m_edit->type(c);
            return;
        }
        event->ignore();
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!m_edit->isMasked()) {
            QLineEdit::inputMethodEvent(event);
            return;
        }
        for (QChar c : event->commitString())
            m_edit->type(c);
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The selection paste of the middle button goes through the mask too.
        if (m_edit->isMasked() && event->button() == Qt::MiddleButton) {
            m_edit->paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (m_edit->isMasked()) {
            // The standard editing commands would bypass the mask: each is
            // replaced by the mask's own.
            for (QAction* action : menu->actions()) {
                const QString name = action->objectName();
                std::function<void()> command;
                if (name == u"edit-undo")
                    command = [this] { m_edit->undo(); };
                else if (name == u"edit-cut")
                    command = [this] {
                        copy();
                        m_edit->eraseSelection();
                    };
                else if (name == u"edit-paste")
                    command = [this] { m_edit->paste(QGuiApplication::clipboard()->text()); };
                else if (name == u"edit-delete")
                    command = [this] { m_edit->eraseSelection(); };
                else if (name != u"edit-redo")
                    continue;
                action->setVisible(false);
                if (!command)
                    continue;
                auto* replacement = new QAction(action->text(), menu);
                replacement->setEnabled(name == u"edit-undo" ? m_edit->m_modified : action->isEnabled());
                connect(replacement, &QAction::triggered, this, command);
                menu->insertAction(action, replacement);
            }
        }
        menu->popup(event->globalPos());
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
    QLineEdit* edit = lineEdit();
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        // A click never leaves the cursor on a literal.
        if (!isMasked() || m_updating || lineEdit()->hasSelectedText())
            return;
        const int next = nextInput(position);
        const int snapped = next < 0 ? endPosition() : next;
        if (snapped != position)
            lineEdit()->setCursorPosition(snapped);
    });
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (!isMasked())
            m_modified = true;
    });
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!isMasked())
            fireChangeIfNeeded();
    });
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
    m_cells = QList<std::optional<QChar>>(m_mask.length());
    lineEdit()->setMaxLength(isMasked() || m_maxLength <= 0 ? 32767 : m_maxLength);
    lineEdit()->setAcceptDrops(!isMasked());
    setText(text);
}

QString TMaskEdit::Text() const
{
    if (!isMasked())
        return lineEdit()->text();
    QString text;
    for (int i = 0; i < m_mask.length(); ++i) {
        if (m_mask.isInput(i))
            text += m_cells[i].value_or(u' ');
        else if (m_mask.savesLiterals())
            text += m_mask.literal(i);
    }
    return text;
}

void TMaskEdit::setText(const QString& text)
{
    m_modified = false;
    if (!isMasked()) {
        lineEdit()->setText(text);
        return;
    }
    // A space stands for an unfilled position, as Text reads one.
    auto fill = [&](int position, QChar c) {
        m_cells[position] = c == u' ' ? std::nullopt : m_mask.accept(position, c);
    };
    m_cells.fill(std::nullopt);
    qsizetype next = 0;
    for (int i = 0; i < m_mask.length(); ++i) {
        if (m_mask.savesLiterals()) {
            if (m_mask.isInput(i) && i < text.size())
                fill(i, text[i]);
        } else if (m_mask.isInput(i) && next < text.size()) {
            fill(i, text[next++]);
        }
    }
    m_cellsBeforeEdit = m_cells;
    const int first = nextInput(0);
    refresh(first < 0 ? endPosition() : first);
}

QString TMaskEdit::displayText() const
{
    QString text;
    for (int i = 0; i < m_mask.length(); ++i)
        text += m_mask.isInput(i) ? m_cells[i].value_or(m_mask.blank()) : m_mask.literal(i);
    return text;
}

void TMaskEdit::refresh(int cursor)
{
    m_updating = true;
    lineEdit()->setText(displayText());
    lineEdit()->setCursorPosition(cursor);
    m_updating = false;
    fireChangeIfNeeded();
}

// Raises OnChange once per new value. Setting "ab" without a mask gets here twice, through
// textChanged and from setShownText(), and the second call finds m_lastText equal.
void TMaskEdit::fireChangeIfNeeded()
{
    const QString text = Text();
    if (text == m_lastText)
        return;
    // Stored before the handler runs, so that a handler setting the same text again does not raise
    // the event endlessly.
    m_lastText = text;
    m_onChange.invoke(this);
}

int TMaskEdit::nextInput(int position) const
{
    for (int i = qMax(0, position); i < m_mask.length(); ++i) {
        if (m_mask.isInput(i))
            return i;
    }
    return -1;
}

int TMaskEdit::previousInput(int position) const
{
    for (int i = qMin(position, m_mask.length()) - 1; i >= 0; --i) {
        if (m_mask.isInput(i))
            return i;
    }
    return -1;
}

int TMaskEdit::endPosition() const
{
    return previousInput(m_mask.length()) + 1;
}

int TMaskEdit::firstUnfilledPosition() const
{
    for (int i = 0; i < m_mask.length(); ++i) {
        if (m_mask.isInput(i) && m_mask.isRequired(i) && !m_cells[i])
            return i;
    }
    return -1;
}

bool TMaskEdit::eraseSelection()
{
    QLineEdit* edit = lineEdit();
    if (!edit->hasSelectedText())
        return false;
    const int from = edit->selectionStart();
    const int to = edit->selectionEnd();
    for (int i = from; i < to && i < m_mask.length(); ++i) {
        if (m_mask.isInput(i) && m_cells[i]) {
            m_cells[i].reset();
            m_modified = true;
        }
    }
    const int next = nextInput(from);
    refresh(next < 0 ? endPosition() : next);
    return true;
}

void TMaskEdit::erase(bool forward)
{
    if (eraseSelection())
        return;
    const int cursor = lineEdit()->cursorPosition();
    const int position = forward ? nextInput(cursor) : previousInput(cursor);
    if (position < 0)
        return;
    if (m_cells[position]) {
        m_cells[position].reset();
        m_modified = true;
    }
    refresh(position);
}

void TMaskEdit::moveCursor(int key)
{
    const int cursor = lineEdit()->cursorPosition();
    int position = cursor;
    switch (key) {
    case Qt::Key_Left:
        position = previousInput(cursor);
        break;
    case Qt::Key_Right:
        position = nextInput(cursor + 1);
        break;
    case Qt::Key_Home:
        position = nextInput(0);
        break;
    default:
        position = -1;
        break;
    }
    if (position < 0)
        position = key == Qt::Key_Left ? cursor : endPosition();
    lineEdit()->deselect();
    lineEdit()->setCursorPosition(position);
}

bool TMaskEdit::type(QChar c)
{
    eraseSelection();
    const int position = nextInput(lineEdit()->cursorPosition());
    const std::optional<QChar> accepted = position < 0 ? std::nullopt : m_mask.accept(position, c);
    if (!accepted) {
        QApplication::beep();
        return false;
    }
    m_cells[position] = accepted;
    m_modified = true;
    const int next = nextInput(position + 1);
    refresh(next < 0 ? endPosition() : next);
    return true;
}

void TMaskEdit::paste(const QString& text)
{
    for (QChar c : text) {
        const int cursor = lineEdit()->cursorPosition();
        // Literals in the pasted text step over the field's own.
        if (cursor < m_mask.length() && !m_mask.isInput(cursor) && c == m_mask.literal(cursor)) {
            lineEdit()->setCursorPosition(cursor + 1);
            continue;
        }
        if (!type(c))
            break;
    }
}

bool TMaskEdit::undo()
{
    if (!m_modified)
        return false;
    m_cells = m_cellsBeforeEdit;
    m_modified = false;
    const int first = nextInput(0);
    refresh(first < 0 ? endPosition() : first);
    return true;
}

void TMaskEdit::focusEntered(Qt::FocusReason reason)
{
    // Coming back to the window, or back from the refusal, is no new start.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_reentering)
        return;
    m_cellsBeforeEdit = m_cells;
}

void TMaskEdit::focusLeft(Qt::FocusReason reason)
{
    if (!isMasked() || !m_modified || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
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
    // QLineEdit fills its field with the Base role, so the control's colour has to go there.
    palette.setColor(QPalette::Base, toQColor(color()));
    widget()->setPalette(palette);
}

void TMaskEdit::setMaxLength(int length)
{
    m_maxLength = checkedRange(length, 0, 0x7FFFFFFF);
    if (!isMasked())
        lineEdit()->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

bool TMaskEdit::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (isNamed(property.name, "OnChange")) {
        m_onChange = EventBinding::bind(context.root, identifierValue(property.value), "QObject*");
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
