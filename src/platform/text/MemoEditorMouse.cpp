// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoEditor.h"

#include "PlainText.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>

// The text box's mouse: clicks, drags that select, the context menu, drops.

namespace quilmo::platform {

// --- Mouse, menu, drops --------------------------------------------------------

void MemoEditor::mousePressEvent(QMouseEvent* event)
{
    // A click ends a composition: what the input method commits goes in
    // where it was composed, what it keeps is dropped.
    if (m_preedit) {
        QGuiApplication::inputMethod()->commit();
        dropPreedit(false);
    }
    m_lastEdit = Edit::None;
    m_goalX = -1;
    // Worked out only after the composition has ended: text committed above may shift every
    // position behind it.
    const qsizetype position = positionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        // With both anchors at -1, dragTo moves by single positions. Without this, a plain drag
        // would still grow by whole words after an earlier double click.
        m_wordAnchorStart = m_wordAnchorEnd = -1;
        m_selecting = true;
        // A third click soon after a double click takes the whole line.
        if (m_doubleClicked.isValid() &&
            m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
            // The timer is used up here; otherwise one more press inside the interval would take
            // the line again instead of placing the caret.
            m_doubleClicked.invalidate();
            const qsizetype line = lineOf(position);
            // The line break is taken too, except on the last line, which has none: in "ab\ncd"
            // the first line gives 0 to 3, and the last gives 3 to 5, since 6 is past the text.
            setSelection(lineStart(line), qMin(lineEnd(line) + 1, m_doc.size()));
            // Moves with the button still held must not shrink the line selection. The release
            // then does nothing either, so the primary selection is set here.
            m_selecting = false;
            updatePrimarySelection();
            return;
        }
        setCursorPosition(position, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (event->button() == Qt::MiddleButton && !m_readOnly &&
        QGuiApplication::clipboard()->supportsSelection()) {
        setCursorPosition(position);
        pasteFrom(QClipboard::Selection);
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void MemoEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    // A mouse held still outside the viewport sends no moves, so a 50 ms timer ticks until the
    // pointer returns or the button is released. A running timer is left alone, as a restart on
    // each move would put off its next tick.
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(50, this);
    dragTo(m_dragPoint);
}

void MemoEditor::dragTo(QPoint point)
{
    const qsizetype position = positionAt(point);
    // The double-clicked word stays selected whichever way the drag goes. With anchors 4 and 7 in
    // "one two three", a drag to 1 selects from 7 back to 0, and one to 9 selects from 4 to 13.
    if (m_wordAnchorStart >= 0) {
        // After a double click the selection grows by whole words.
        if (position < m_wordAnchorStart)
            setSelection(m_wordAnchorEnd, wordStart(position));
        else
            setSelection(m_wordAnchorStart, qMax(m_wordAnchorEnd, wordEnd(wordStart(position))));
    } else {
        setCursorPosition(position, true);
    }
    ensureCursorVisible();
}

void MemoEditor::mouseReleaseEvent(QMouseEvent* event)
{
    // The primary selection is updated once as a drag or double click ends, not on each move.
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        m_autoScroll.stop();
        updatePrimarySelection();
    }
}

void MemoEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = positionAt(event->position().toPoint());
    const qsizetype start = wordStart(position);
    const qsizetype end = wordEnd(start);
    m_wordAnchorStart = start;
    m_wordAnchorEnd = end;
    // Qt sends this event in place of the second press, so the drag has to be started here as
    // well.
    m_selecting = true;
    m_doubleClicked.start();
    setSelection(start, end);
}

void MemoEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const auto add = [&](const char* text, QKeySequence::StandardKey key, const char* name, bool enabled,
                         auto&& handler) {
        // Looked up in the context of Qt's own text boxes, so that Qt's translations serve. The
        // keys after the tab are only shown: the action itself gets no shortcut.
        QString caption = QCoreApplication::translate("QWidgetTextControl", text);
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        if (!keys.isEmpty())
            caption += u'\t' + keys;
        QAction* action = menu.addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
    };
    const bool editable = !m_readOnly;
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add("&Undo", QKeySequence::Undo, "edit-undo", editable && canUndo(), [this] { undoLastEdit(); });
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, "edit-cut", editable && hasSelection(), [this] { cut(); });
    add("&Copy", QKeySequence::Copy, "edit-copy", hasSelection(), [this] { copy(); });
    add("&Paste", QKeySequence::Paste, "edit-paste", editable && clipboard != nullptr && clipboard->hasText(),
        [this] { paste(); });
    add("Delete", QKeySequence::UnknownKey, "edit-delete", editable && hasSelection(),
        [this] { deleteSelection(); });
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, "select-all", !m_doc.text().isEmpty(),
        [this] { selectAll(); });
    // From the keyboard, the menu opens at the caret.
    const QPoint where = event->reason() == QContextMenuEvent::Keyboard
                             ? viewport()->mapToGlobal(cursorRect().bottomLeft())
                             : event->globalPos();
    // Blocks until the menu closes, so the menu and its actions can live on the stack.
    menu.exec(where);
}

void MemoEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_readOnly && event->mimeData()->hasText())
        event->acceptProposedAction();
}

void MemoEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_readOnly || !event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
}

void MemoEditor::dropEvent(QDropEvent* event)
{
    if (m_readOnly || !event->mimeData()->hasText())
        return;
    // A drop not taken is not accepted: a source that moves its text
    // keeps it.
    const std::optional<QString> text = droppedText(*event);
    if (!text)
        return;
    event->acceptProposedAction();
    // The caret moves only once the text is taken; a refused drop leaves caret and selection as
    // they were.
    setCursorPosition(positionAt(event->position().toPoint()));
    edit(Edit::Other, [&] { typeText(*text); });
    setFocus();
}

} // namespace quilmo::platform
