// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoEditor.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextFormat>

// The text box's keys and what an input method composes.

namespace quilmo::platform {

namespace {

// An input method is shown this many units of the line each side of the
// caret, never the whole of a long line.
constexpr qsizetype kSurroundingReach = 1000;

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

} // namespace

// --- Keys --------------------------------------------------------------------

bool MemoEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The editing keys belong to the box, not to a command that happens
        // to share them; Esc and the like go on to the window.
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        bool own = false;
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Delete:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Backspace:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                own = true;
                break;
            default:
                own = key->key() < Qt::Key_Escape && typesText(key);
            }
        }
        static const QKeySequence::StandardKey owned[] = {
            QKeySequence::Copy,
            QKeySequence::Paste,
            QKeySequence::Cut,
            QKeySequence::Undo,
            QKeySequence::Redo,
            QKeySequence::SelectAll,
            QKeySequence::MoveToNextWord,
            QKeySequence::MoveToPreviousWord,
            QKeySequence::MoveToStartOfDocument,
            QKeySequence::MoveToEndOfDocument,
            QKeySequence::SelectNextWord,
            QKeySequence::SelectPreviousWord,
            QKeySequence::SelectStartOfLine,
            QKeySequence::SelectEndOfLine,
            QKeySequence::SelectStartOfDocument,
            QKeySequence::SelectEndOfDocument,
            QKeySequence::DeleteStartOfWord,
            QKeySequence::DeleteEndOfWord,
        };
        for (QKeySequence::StandardKey standard : owned)
            own = own || key->matches(standard);
        if (own) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool MemoEditor::handleMove(QKeyEvent* event)
{
    struct Move
    {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        qsizetype (MemoEditor::*target)(qsizetype) const;
    };
    const auto lineStartOf = [this](qsizetype position) { return lineStart(lineOf(position)); };
    const auto lineEndOf = [this](qsizetype position) { return lineEnd(lineOf(position)); };
    static const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, &MemoEditor::nextCursorPosition},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         &MemoEditor::previousCursorPosition},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, &MemoEditor::nextWordStart},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, &MemoEditor::previousWordStart},
    };
    // In a right-to-left line the arrows go the other way through the
    // text, as in Qt's editor: Left moves on, Right moves back.
    const bool rightToLeft = m_layout.isRightToLeft(lineOf(m_cursor));
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        const Move& key = moves[i];
        const bool select = event->matches(key.select);
        if (!select && !event->matches(key.move))
            continue;
        // The entries come in pairs, forward then back.
        const Move& move = rightToLeft ? moves[i ^ 1] : key;
        qsizetype target = (this->*move.target)(m_cursor);
        // Left and Right without Shift first collapse a selection to its side.
        if (!select && hasSelection() && move.move == QKeySequence::MoveToNextChar)
            target = selectionEnd();
        else if (!select && hasSelection() && move.move == QKeySequence::MoveToPreviousChar)
            target = selectionStart();
        setCursorPosition(target, select);
        ensureCursorVisible();
        return true;
    }
    struct Jump
    {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        int kind;
    };
    static const Jump jumps[] = {
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, 0},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, 1},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, 0},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, 1},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, 2},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, 3},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, 4},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, 5},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, 6},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, 7},
    };
    for (const Jump& jump : jumps) {
        const bool select = event->matches(jump.select);
        if (!select && !event->matches(jump.move))
            continue;
        switch (jump.kind) {
        case 0:
            setCursorPosition(lineStartOf(m_cursor), select);
            break;
        case 1:
            setCursorPosition(lineEndOf(m_cursor), select);
            break;
        case 2:
            setCursorPosition(0, select);
            break;
        case 3:
            setCursorPosition(m_doc.size(), select);
            break;
        case 4:
        case 5:
            verticalMove(jump.kind == 4 ? -1 : 1, select);
            break;
        default: {
            const int page = visibleLines();
            const qsizetype moved = verticalMove(jump.kind == 6 ? -page : page, select);
            verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(moved));
        }
        }
        ensureCursorVisible();
        return true;
    }
    return false;
}

bool MemoEditor::handleDelete(QKeyEvent* event)
{
    qsizetype from = m_cursor;
    qsizetype to = m_cursor;
    if (event->key() == Qt::Key_Backspace &&
        !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // One character back: a mark typed last goes alone.
        from = m_cursor > 0 ? characterStartBefore(m_doc.text(), m_cursor) : 0;
    } else if (event->matches(QKeySequence::Delete)) {
        to = nextCursorPosition(m_cursor);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        from = previousWordStart(m_cursor);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        to = nextWordStart(m_cursor);
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        to = lineEnd(lineOf(m_cursor));
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        const qsizetype line = lineOf(m_cursor);
        from = lineStart(line);
        to = qMin(lineEnd(line) + 1, m_doc.size());
    } else {
        return false;
    }
    if (hasSelection()) {
        typeText(QString());
        return true;
    }
    // Deleted straight, not selected first: what a key deletes is no
    // selection to tell a screen reader of, nor to put in the X11 one.
    const qsizetype oldCursor = m_cursor;
    if (from != to)
        replaceRange(from, to, QStringView());
    cursorMoved(oldCursor, oldCursor);
    ensureCursorVisible();
    return true;
}

MemoEditor::Edit MemoEditor::editKind(const QKeyEvent* event) const
{
    if (m_readOnly)
        return Edit::None;
    const bool deletes =
        event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete) ||
        event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine);
    const bool breaksLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool tab = event->key() == Qt::Key_Tab && !m_tabChangesFocus;
    if (deletes || breaksLine || tab || typesText(event))
        return hasSelection() ? Edit::Other : Edit::Typing;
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
    if (m_tabChangesFocus && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    const Edit kind = editKind(event);
    if (kind == Edit::None) {
        // Moving the caret ends a run of typing; Shift and the like do not.
        if (!isModifierKey(event->key()))
            m_lastEdit = Edit::None;
        if (handleMove(event))
            return;
        event->ignore();
        return;
    }
    const bool typed = typesText(event);
    edit(kind, [&] {
        if (handleDelete(event))
            return;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            typeText(QStringLiteral("\n"));
        else if (event->key() == Qt::Key_Tab)
            typeText(QStringLiteral("\t"));
        else
            typeText(event->text());
    });
    m_goalX = -1;
    // Typing over a selection starts a run that the next keys continue.
    if (kind == Edit::Other && m_lastEdit == Edit::Other && typed)
        m_lastEdit = Edit::Typing;
}

void MemoEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    // The event brings the whole composition anew: the old preedit goes
    // without telling the input method, which is the one replacing it.
    dropPreedit(false);
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        const Edit kind = hasSelection() ? Edit::Other : Edit::Typing;
        edit(kind, [&] { commitInput(*event); });
        // A letter composed over a selection starts a run, as a typed one.
        if (kind == Edit::Other && m_lastEdit == Edit::Other)
            m_lastEdit = Edit::Typing;
        m_goalX = -1;
    } else if (!event->preeditString().isEmpty() && hasSelection()) {
        // As in Qt's editors, a composition starts by taking the selection's
        // place.
        edit(Edit::Other, [this] { typeText(QString()); });
    }
    const auto [from, to] = surroundingRange();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        // Counted in the text the input method was shown.
        if (attribute.type == QInputMethodEvent::Selection)
            setSelection(qBound(from, from + attribute.start, to),
                         qBound(from, from + attribute.start + attribute.length, to));
    }
    setPreedit(*event);
    event->accept();
}

void MemoEditor::commitInput(const QInputMethodEvent& event)
{
    // As in Qt's editors: the selection goes first, and the range to replace
    // is counted from where that leaves the caret.
    const QString typed = withLineFeeds(event.commitString());
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    if (hasSelection())
        replaceRange(selectionStart(), selectionEnd(), {});
    // The caret ends after the commit when that touches it, and otherwise
    // stays with its letters.
    const qsizetype from = qBound(qsizetype(0), m_cursor + event.replacementStart(), m_doc.size());
    const qsizetype to = qBound(from, from + event.replacementLength(), m_doc.size());
    if (!typed.isEmpty() || from != to) {
        const bool touchesCaret = from <= m_cursor && m_cursor <= to;
        replaceRange(from, to, typed);
        if (touchesCaret)
            m_cursor = m_anchor = from + typed.size();
    }
    cursorMoved(oldCursor, oldAnchor);
    ensureCursorVisible();
}

void MemoEditor::setPreedit(const QInputMethodEvent& event)
{
    const QString& preedit = event.preeditString();
    if (preedit.isEmpty()) {
        viewport()->update();
        updateMicroFocus();
        return;
    }
    m_preedit = std::make_unique<QTextLayout>(preedit, m_layout.font());
    m_preeditCaret = static_cast<int>(preedit.size());
    m_preeditCaretShown = true;
    QList<QTextLayout::FormatRange> formats;
    bool formatted = false;
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCaret = qBound(0, attribute.start, static_cast<int>(preedit.size()));
            m_preeditCaretShown = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            formatted = true;
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                formats.append({attribute.start, attribute.length, format});
        }
    }
    // An input method that says nothing of the looks gets the usual
    // underline, so that the composition stands out from the text.
    if (!formatted) {
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        formats.append({0, static_cast<int>(preedit.size()), underline});
    }
    m_preedit->setFormats(formats);
    layoutPreedit();
    updateScrollBars();
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
    updateMicroFocus();
}

void MemoEditor::layoutPreedit()
{
    m_preedit->setFont(m_layout.font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    m_preedit->setTextOption(option);
    m_preedit->beginLayout();
    m_preedit->createLine();
    m_preedit->endLayout();
}

void MemoEditor::dropPreedit(bool resetInputMethod)
{
    if (!m_preedit)
        return;
    m_preedit.reset();
    updateScrollBars();
    viewport()->update();
    if (resetInputMethod && QGuiApplication::focusObject() == this)
        QGuiApplication::inputMethod()->reset();
}

qreal MemoEditor::preeditWidth() const
{
    return m_preedit ? m_preedit->lineAt(0).horizontalAdvance() : 0;
}

qreal MemoEditor::preeditCaretX() const
{
    return m_preedit ? m_preedit->lineAt(0).cursorToX(m_preeditCaret) : 0;
}

std::pair<qsizetype, qsizetype> MemoEditor::surroundingRange() const
{
    // Never half a surrogate pair at either end.
    const qsizetype line = lineOf(m_cursor);
    qsizetype from = qMax(lineStart(line), m_cursor - kSurroundingReach);
    qsizetype to = qMin(lineEnd(line), m_cursor + kSurroundingReach);
    if (from > lineStart(line) && m_doc.text()[from].isLowSurrogate())
        --from;
    if (to < lineEnd(line) && m_doc.text()[to].isLowSurrogate())
        ++to;
    return {from, to};
}

QVariant MemoEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const auto [from, to] = surroundingRange();
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle:
        return cursorRect().translated(viewport()->pos());
    case Qt::ImAnchorRectangle:
        return rectAt(m_anchor).translated(viewport()->pos());
    case Qt::ImFont:
        return m_layout.font();
    case Qt::ImCursorPosition:
        return static_cast<int>(m_cursor - from);
    case Qt::ImAnchorPosition:
        return static_cast<int>(qBound(from, m_anchor, to) - from);
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(m_cursor);
    case Qt::ImSurroundingText:
        return m_doc.text().mid(from, to - from);
    case Qt::ImTextBeforeCursor:
        return m_doc.text().mid(from, m_cursor - from);
    case Qt::ImTextAfterCursor:
        return m_doc.text().mid(m_cursor, to - m_cursor);
    case Qt::ImCurrentSelection: {
        // Only what of it lies in the text shown: a whole selected text of
        // megabytes would be copied at every move.
        const qsizetype start = qBound(from, selectionStart(), to);
        return m_doc.text().mid(start, qBound(from, selectionEnd(), to) - start);
    }
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace quilmo::platform
