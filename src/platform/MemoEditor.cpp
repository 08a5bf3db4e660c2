#include "MemoEditor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace quilmo::platform {

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

bool typesText(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

void replaceWholeText(QTextDocument* document, const std::function<bool(QString& piece)>& nextPiece)
{
    // Clearing frees the old text at once. Removed by an edit, it would stay
    // in the document's buffer, beside the new text, until the buffer next
    // happens to be compacted.
    if (!document->isEmpty())
        document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QString piece;
    while (nextPiece(piece))
        cursor.insertText(piece);
    cursor.endEditBlock();
}

// Hands out the whole text as one piece.
std::function<bool(QString& piece)> wholeText(const QString& text)
{
    return [&text, given = false](QString& piece) mutable {
        if (given)
            return false;
        piece = text;
        return given = true;
    };
}

// The plain text layout, keeping the shaped glyphs of long lines. A line's
// layout otherwise drops them once laid out, and every paint (each blink of
// the caret) and every caret position asked for shaped the whole line again:
// a second per blink in a line of a few megabytes. Short lines are shaped
// again cheaply and keep nothing, so a large text of ordinary lines costs
// no more memory than before.
class GlyphCachingLayout : public QPlainTextDocumentLayout
{
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        const QTextDocument* text = document();
        QTextBlock block = text->findBlock(from);
        const QTextBlock last = text->findBlock(qMax(0, from + charsAdded));
        for (; block.isValid(); block = block.next()) {
            if (block.length() > kLongLine)
                block.layout()->setCacheEnabled(true);
            if (block == last)
                break;
        }
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }

private:
    static constexpr int kLongLine = 4096;
};

} // namespace

MemoEditor::MemoEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    auto* text = new QTextDocument(this);
    text->setDocumentLayout(new GlyphCachingLayout(text));
    setDocument(text);
    // The one step of history is kept here; the document keeps none, so a
    // large text is not held again in its undo stack.
    document()->setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { m_changed = true; });
}

QString MemoEditor::text() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

template <typename Action> void MemoEditor::edit(Edit kind, Action&& action, const QString& previous)
{
    const Snapshot before = m_undo;
    const Edit lastBefore = m_lastEdit;
    if (kind != Edit::Typing || m_lastEdit != Edit::Typing)
        m_undo = {previous.isNull() ? text() : previous, textCursor().position(), true};
    m_changed = false;
    action();
    if (!m_changed) {
        m_undo = before;
        m_lastEdit = lastBefore;
        return;
    }
    m_lastEdit = kind;
}

void MemoEditor::replaceAll(const QString& text, const QString& previous)
{
    replaceAll(wholeText(text), previous);
}

void MemoEditor::replaceAll(const std::function<bool(QString& piece)>& nextPiece, const QString& previous)
{
    edit(
        Edit::Other, [&] { replaceWholeText(document(), nextPiece); }, previous);
}

void MemoEditor::deleteSelection()
{
    edit(Edit::Other, [this] { textCursor().removeSelectedText(); });
}

void MemoEditor::undoLastEdit()
{
    if (!m_undo.valid || isReadOnly())
        return;
    const Snapshot restored = std::exchange(m_undo, Snapshot{text(), textCursor().position(), true});
    replaceWholeText(document(), wholeText(restored.text));
    QTextCursor cursor(document());
    cursor.setPosition(qBound(0, restored.position, document()->characterCount() - 1));
    setTextCursor(cursor);
    m_lastEdit = Edit::Other;
}

MemoEditor::Edit MemoEditor::editKind(const QKeyEvent* event) const
{
    if (isReadOnly())
        return Edit::None;
    const bool selection = textCursor().hasSelection();
    if (event->matches(QKeySequence::Cut))
        return selection ? Edit::Other : Edit::None;
    const bool deletes =
        event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete) ||
        event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine);
    const bool breaksLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (deletes || breaksLine || typesText(event))
        return selection ? Edit::Other : Edit::Typing;
    return Edit::None;
}

void MemoEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo) ||
        (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::AltModifier)) {
        undoLastEdit();
        return;
    }
    // No redo: undoing the undo brings the text back.
    if (event->matches(QKeySequence::Redo))
        return;
    // Tab and Ctrl+Tab move the focus, with Shift backwards.
    if (tabChangesFocus() && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    const Edit kind = editKind(event);
    if (kind == Edit::None) {
        // Moving the caret ends a run of typing; Shift and the like do not.
        if (!isModifierKey(event->key()))
            m_lastEdit = Edit::None;
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    edit(kind, [&] { QPlainTextEdit::keyPressEvent(event); });
    // Typing over a selection starts a run that the next keys continue.
    if (kind == Edit::Other && m_lastEdit == Edit::Other && typesText(event))
        m_lastEdit = Edit::Typing;
}

void MemoEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    edit(Edit::Typing, [&] { QPlainTextEdit::inputMethodEvent(event); });
}

void MemoEditor::insertFromMimeData(const QMimeData* source)
{
    edit(Edit::Other, [&] { QPlainTextEdit::insertFromMimeData(source); });
}

void MemoEditor::mousePressEvent(QMouseEvent* event)
{
    m_lastEdit = Edit::None;
    QPlainTextEdit::mousePressEvent(event);
}

void MemoEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    // The standard entries act on the document's own undo stack and bypass
    // the one-step undo: route them through it.
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == u"edit-undo") {
            action->disconnect();
            action->setEnabled(canUndo() && !isReadOnly());
            connect(action, &QAction::triggered, this, &MemoEditor::undoLastEdit);
        } else if (name == u"edit-redo") {
            menu->removeAction(action);
        } else if (name == u"edit-cut") {
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] { edit(Edit::Other, [this] { cut(); }); });
        } else if (name == u"edit-delete") {
            action->disconnect();
            connect(action, &QAction::triggered, this, &MemoEditor::deleteSelection);
        }
    }
    menu->exec(event->globalPos());
    delete menu;
}

} // namespace quilmo::platform
