// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoEditor.h"

#include "MemoEvents.h"
#include "PlainText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <QtMath>

#include <cmath>
#include <utility>

namespace quilmo::platform {

namespace {

// Space between the frame and the text, as the document margin of Qt's own
// text boxes.
constexpr int kMargin = 4;
constexpr int kCaretWidth = 1;

// Hands out the whole text as one piece.
std::function<bool(QString& piece)> wholeText(const QString& text)
{
    // The closure keeps a reference to `text`, so the string must outlive every call of it;
    // replaceAll holds its converted copy in a local for that. `given` lives in the closure, which
    // is why the lambda is mutable: the first call hands out the text, later ones return false.
    return [&text, given = false](QString& piece) mutable {
        if (given)
            return false;
        piece = text;
        return given = true;
    };
}

} // namespace

// m_stops is built on m_doc and m_layout on both, so the header must go on declaring the three in
// that order: members are constructed as declared, not as listed here.
MemoEditor::MemoEditor(QWidget* parent)
    : QAbstractScrollArea(parent), m_stops(m_doc), m_layout(m_doc, m_stops)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Hands the widget's font to the layout, whose line height the geometry below divides by. A
    // font set later comes in through changeEvent.
    resetMetrics();
}

// --- The text and its lines --------------------------------------------------

void MemoEditor::replaceRange(qsizetype from, qsizetype to, QStringView with)
{
    // The composition was measured against the text as it stood, so it goes first. When
    // inputMethodEvent is what leads here, it has already dropped the preedit, this does nothing,
    // and the input method is not reset in the middle of its own commit.
    dropPreedit(true);
    // Must be read before the replace, while [from, to) still holds the old text.
    const QString removed = memoEvents::textToBeRemoved(m_doc.text(), from, to);
    const MemoText::Change change = m_doc.replace(from, to, with);
    m_layout.replaced(change, from, to - from, with.size());
    const qsizetype delta = change.delta;
    // Keeps both ends of the selection on their letters. With [1, 3) replaced by one character,
    // delta is -1: a caret at 5 goes to 4, and one at 2, inside the range, falls back to 1.
    // Nothing here reports the move; callers save the old positions and call cursorMoved
    // themselves.
    for (qsizetype* position : {&m_cursor, &m_anchor}) {
        if (*position >= to)
            *position += delta;
        else if (*position > from)
            *position = from;
    }
    // Tells edit() that its action did something; without it the undo step just taken would be
    // thrown away.
    m_changed = true;
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
    memoEvents::textReplaced(this, from, removed, with);
    emit textChanged();
}

void MemoEditor::resetText(QString text, qsizetype caret)
{
    dropPreedit(true);
    // While a screen reader listens it is told what went; the old text is
    // otherwise let go first, so that both are never held here at once.
    const QString removed = QAccessible::isActive() ? m_doc.text() : QString();
    m_doc.reset(std::move(text));
    // The layout works from m_doc, so it is reset only once the new text is in place.
    m_layout.reset();
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    // The caret is set before any signal goes out, so a slot on textChanged finds it within the
    // new text even when that is shorter. An undo relies on the bounding as well.
    m_cursor = m_anchor = qBound(qsizetype(0), caret, m_doc.size());
    m_changed = true;
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
    memoEvents::textReset(this, removed, m_doc.text());
    emit textChanged();
    cursorMoved(oldCursor, oldAnchor);
}

void MemoEditor::setPlainText(const QString& text)
{
    // This path bypasses edit(), so it clears the undo step itself. With m_lastEdit at None the
    // next key typed takes a fresh snapshot instead of continuing a run from the old text.
    m_undo = Snapshot{};
    m_lastEdit = Edit::None;
    resetText(withLineFeeds(text), 0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void MemoEditor::edit(Edit kind, const std::function<void()>& action, const QString& previous)
{
    // Kept so that an action that changes nothing, such as Backspace at the start of the text, can
    // put the undo step back as it was.
    const Snapshot before = m_undo;
    const Edit lastBefore = m_lastEdit;
    // A run of typing keeps the snapshot from its first key: after "x", typing a, b and c leaves
    // "x" in m_undo, and one Undo removes all three letters. A null `previous` means the caller
    // passed none; passing one lets the snapshot share the caller's string.
    if (kind != Edit::Typing || m_lastEdit != Edit::Typing)
        m_undo = {previous.isNull() ? m_doc.text() : previous, m_cursor, true};
    // Cleared right before the action, since changes made outside edit(), as by setPlainText or an
    // undo, leave it set.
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
    const QString lineFeeds = withLineFeeds(text);
    replaceAll(wholeText(lineFeeds), previous);
}

void MemoEditor::replaceAll(const std::function<bool(QString& piece)>& nextPiece, const QString& previous)
{
    // Pieces are joined just as they come, so whoever supplies them must have turned line breaks
    // into LF already; the overload above does so before it calls this one.
    edit(
        Edit::Other,
        [&] {
            QString next;
            QString piece;
            bool first = true;
            while (nextPiece(piece)) {
                if (first) {
                    // The first piece is taken over, not copied, so a text handed out in one piece
                    // costs no second buffer here.
                    next = std::move(piece);
                    first = false;
                    continue;
                }
                // Room for as much as the text being replaced: a conversion
                // never lengthens it, so the buffer grows once.
                if (next.capacity() < next.size() + piece.size())
                    next.reserve(qMax(m_doc.size(), next.size() + piece.size()));
                next += piece;
            }
            // Read before the move: in one call, the move into the parameter could come first and
            // leave the size of an emptied string.
            const qsizetype end = next.size();
            resetText(std::move(next), end);
        },
        previous);
    ensureCursorVisible();
}

void MemoEditor::typeText(const QString& text)
{
    const QString typed = withLineFeeds(text);
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    // Nothing to insert and nothing selected: m_changed stays false, so edit() restores the
    // earlier undo step. Empty text over a selection goes on and deletes it.
    if (typed.isEmpty() && from == to)
        return;
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    replaceRange(from, to, typed);
    // replaceRange leaves the new text between the two ends: "X" typed over [1, 3) puts them at 1
    // and 2. This collapses both to 2, after the X.
    m_cursor = m_anchor = from + typed.size();
    cursorMoved(oldCursor, oldAnchor);
    ensureCursorVisible();
}

void MemoEditor::insertText(const QString& text)
{
    edit(Edit::Other, [&] { typeText(text); });
}

void MemoEditor::deleteSelection()
{
    edit(Edit::Other, [this] { typeText(QString()); });
}

void MemoEditor::undoLastEdit()
{
    if (!m_undo.valid || m_readOnly)
        return;
    // The current text takes the snapshot's place, which makes the next Undo a redo: from "abc"
    // back to "ab", then to "abc" again.
    Snapshot restored = std::exchange(m_undo, Snapshot{m_doc.text(), m_cursor, true});
    resetText(std::move(restored.text), restored.position);
    // Not Typing, so that the next key starts a new undo step instead of joining the run just
    // undone.
    m_lastEdit = Edit::Other;
    ensureCursorVisible();
}

QString MemoEditor::selectedText() const
{
    return m_doc.text().mid(selectionStart(), selectionEnd() - selectionStart());
}

void MemoEditor::selectAll()
{
    setSelection(0, m_doc.size());
}

void MemoEditor::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void MemoEditor::cut()
{
    if (m_readOnly || !hasSelection())
        return;
    // Copied first, as deleting empties the selection that copy() reads.
    copy();
    deleteSelection();
}

void MemoEditor::paste()
{
    if (!m_readOnly)
        pasteFrom(QClipboard::Clipboard);
}

void MemoEditor::pasteFrom(QClipboard::Mode mode)
{
    // The read-only check is the caller's. With no text to paste, edit() is not entered at all.
    if (const std::optional<QString> text = clipboardText(mode))
        edit(Edit::Other, [&] { typeText(*text); });
}

void MemoEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    // The caret is not painted while read-only, so the change shows only after a repaint.
    viewport()->update();
}

// --- The caret and the selection ---------------------------------------------

void MemoEditor::setCursorPosition(qsizetype position, bool keepAnchor)
{
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    // The end of the text is a valid position too: the caret then stands after the last character.
    m_cursor = qBound(qsizetype(0), position, m_doc.size());
    if (!keepAnchor)
        m_anchor = m_cursor;
    cursorMoved(oldCursor, oldAnchor);
}

void MemoEditor::setSelection(qsizetype anchor, qsizetype position)
{
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    m_anchor = qBound(qsizetype(0), anchor, m_doc.size());
    m_cursor = qBound(qsizetype(0), position, m_doc.size());
    cursorMoved(oldCursor, oldAnchor);
}

void MemoEditor::cursorMoved(qsizetype oldCursor, qsizetype oldAnchor)
{
    // Comes before the early return so that a key that could not move the caret, such as Left at
    // the start, still shows it solid.
    restartBlink();
    // A forward Delete also leaves here, since its caret stays put; keyPressEvent therefore clears
    // m_goalX on its own.
    if (m_cursor == oldCursor && m_anchor == oldAnchor)
        return;
    // Any move but Up and Down (which set it again) forgets the column
    // they keep.
    m_goalX = -1;
    viewport()->update();
    // The scroll range counts the preedit's width on the caret's line, and that line may now be
    // another one.
    if (m_preedit)
        updateScrollBars();
    updateMicroFocus();
    if (m_cursor != oldCursor) {
        emit cursorPositionChanged();
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(m_cursor));
            QAccessible::updateAccessibility(&event);
        }
    }
    const bool hadSelection = oldCursor != oldAnchor;
    // Either side is enough: a selection that collapses is reported too, while a plain caret move
    // from 3 to 4 is not.
    if (hadSelection || hasSelection()) {
        emit selectionChanged();
        memoEvents::selectionChanged(this, m_anchor, m_cursor);
        if (hasSelection() && !m_selecting)
            updatePrimarySelection();
    }
}

void MemoEditor::updatePrimarySelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // An empty selection leaves the X11 selection as it was, so text selected earlier can still be
    // pasted from it.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

qsizetype MemoEditor::verticalMove(qsizetype lines, bool keepAnchor)
{
    // The x is kept across a run of vertical moves: from x 80, through a line only 20 wide, the
    // caret comes back to 80 on the next long line.
    const qreal goal = m_goalX >= 0 ? m_goalX : xOf(m_cursor);
    const qsizetype line = lineOf(m_cursor);
    const qsizetype target = line + lines;
    qsizetype position;
    if (target < 0)
        position = 0;
    else if (target >= lineCount())
        position = m_doc.size();
    else
        position = m_layout.positionAtX(target, goal);
    setCursorPosition(position, keepAnchor);
    // Must follow setCursorPosition, whose cursorMoved resets the goal to -1.
    m_goalX = goal;
    return qBound(qsizetype(0), target, lineCount() - 1) - line;
}

// --- Measuring ---------------------------------------------------------------

void MemoEditor::resetMetrics()
{
    // The font goes first: the preedit is laid out with the layout's font, and the scroll bars
    // need the new line height and the preedit's new width.
    m_layout.setFont(font());
    if (m_preedit)
        layoutPreedit();
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
}

qreal MemoEditor::xOf(qsizetype position) const
{
    return m_layout.xOf(position);
}

// --- Geometry ----------------------------------------------------------------

int MemoEditor::visibleLines() const
{
    // Counts whole lines below the top margin: a height of 100 with lines of 16 gives 96 / 16 = 6.
    // At least 1, so that a tiny box still has a page step and ensureCursorVisible a line to aim
    // for.
    return qMax(1, static_cast<int>((viewport()->height() - kMargin) / m_layout.lineHeight()));
}

void MemoEditor::updateScrollBars()
{
    const int visible = visibleLines();
    QScrollBar* vertical = verticalScrollBar();
    // The vertical bar counts lines, not pixels: 50 lines with 6 visible give 0 to 44, its value
    // being the line drawn at the top.
    vertical->setRange(0, static_cast<int>(qMax(qsizetype(0), lineCount() - visible)));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    // The preedit widens the caret's line while it is shown.
    const qreal widest = m_preedit
                             ? qMax(m_layout.widest(), m_layout.lineWidth(lineOf(m_cursor)) + preeditWidth())
                             : m_layout.widest();
    const qreal content = widest + 2 * kMargin + kCaretWidth;
    // Converting a qreal beyond the range of int is undefined, so very wide content is capped
    // before the cast. Normally, a widest line of 300.5 makes 309.5 with margins and caret,
    // rounded up to 310, and a viewport of 200 scrolls from 0 to 110.
    const qreal limit = std::numeric_limits<int>::max() / 2;
    horizontal->setRange(0, qMax(0, static_cast<int>(std::ceil(qMin(content, limit))) - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(qMax(1, static_cast<int>(m_layout.lineHeight())));
}

QRect MemoEditor::rectAt(qsizetype position) const
{
    position = qBound(qsizetype(0), position, m_doc.size());
    const qsizetype line = lineOf(position);
    const int x = qRound(kMargin - horizontalScrollBar()->value() + xOf(position));
    const int y = static_cast<int>(kMargin + (line - verticalScrollBar()->value()) * m_layout.lineHeight());
    // Asking for an x may have laid out a piece and changed the line's width.
    followLayout();
    return {x, y, kCaretWidth, static_cast<int>(m_layout.lineHeight())};
}

MemoLayout::Preedit MemoEditor::currentPreedit() const
{
    MemoLayout::Preedit preedit;
    if (m_preedit) {
        preedit.position = m_cursor;
        preedit.text = m_preedit->text();
        preedit.formats = m_preedit->formats();
        preedit.width = preeditWidth();
    }
    return preedit;
}

qreal MemoEditor::composedCaretX() const
{
    // Inside a shaped piece the composition is shaped with it, and so is
    // its caret placed; elsewhere it is drawn on its own at the caret.
    return m_layout.composedCaretX(currentPreedit(), m_preeditCaret, xOf(m_cursor) + preeditCaretX());
}

QRect MemoEditor::cursorRect() const
{
    QRect rect = rectAt(m_cursor);
    // rectAt knows only the text, so its left edge is where the composition begins; top and height
    // hold as they are.
    if (m_preedit)
        rect.moveLeft(qRound(kMargin - horizontalScrollBar()->value() + composedCaretX()));
    return rect;
}

qsizetype MemoEditor::positionAt(QPoint point) const
{
    const qreal row = std::floor((point.y() - kMargin) / m_layout.lineHeight());
    const qsizetype line =
        qBound(qsizetype(0), verticalScrollBar()->value() + static_cast<qsizetype>(row), lineCount() - 1);
    const qsizetype position =
        m_layout.positionAtX(line, point.x() - kMargin + horizontalScrollBar()->value());
    followLayout();
    return position;
}

void MemoEditor::ensureCursorVisible()
{
    QScrollBar* vertical = verticalScrollBar();
    const qsizetype line = lineOf(m_cursor);
    const int visible = visibleLines();
    if (line < vertical->value())
        vertical->setValue(static_cast<int>(line));
    else if (line >= vertical->value() + visible)
        vertical->setValue(static_cast<int>(line - visible + 1));
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal x = m_preedit ? composedCaretX() : xOf(m_cursor);
    const int room = viewport()->width() - 2 * kMargin - kCaretWidth;
    if (x < horizontal->value())
        horizontal->setValue(static_cast<int>(std::floor(x)));
    else if (x > horizontal->value() + room)
        horizontal->setValue(static_cast<int>(std::ceil(x)) - room);
}

void MemoEditor::scrollContentsBy(int, int)
{
    // Repaints instead of shifting pixels, as vertical steps are lines. The caret moves within the
    // viewport, so the input method has to ask for its place again.
    viewport()->update();
    updateMicroFocus();
}

void MemoEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    updateMicroFocus();
}

void MemoEditor::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        resetMetrics();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange ||
             event->type() == QEvent::ActivationChange)
        viewport()->update();
}

// --- Painting ----------------------------------------------------------------

void MemoEditor::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(m_layout.font());
    const QPalette& colors = palette();
    const QRect area = event->rect();
    const qreal left = kMargin - horizontalScrollBar()->value();
    const qsizetype firstLine = verticalScrollBar()->value();
    const qreal lineHeight = m_layout.lineHeight();
    const MemoLayout::Preedit preedit = currentPreedit();
    const MemoLayout::Paint paint{&painter,
                                  &colors,
                                  left,
                                  qreal(area.left()),
                                  qreal(area.right()),
                                  selectionStart(),
                                  selectionEnd(),
                                  m_preedit ? &preedit : nullptr};
    // -1 matches no line, so nothing is drawn for a composition while there is none.
    const qsizetype preeditLine = m_preedit ? lineOf(m_cursor) : -1;
    bool drawPreedit = false;
    for (qsizetype line = firstLine; line < lineCount(); ++line) {
        const qreal top = kMargin + (line - firstLine) * lineHeight;
        // QRect::bottom() is the last row inside the area, so the first row outside is one
        // further.
        if (top >= area.bottom() + 1)
            break;
        if (top + lineHeight <= area.top())
            continue;
        const bool drawn = m_layout.drawLine(paint, line, top);
        // When drawLine has shaped the composition into the line it returns true; otherwise it is
        // drawn below, after the lines, so that no text is painted over it.
        drawPreedit = drawPreedit || (line == preeditLine && !drawn);
    }
    if (drawPreedit) {
        painter.setPen(colors.color(QPalette::Text));
        m_preedit->draw(&painter,
                        QPointF(left + xOf(m_cursor), kMargin + (preeditLine - firstLine) * lineHeight));
    }
    if (hasFocus() && m_caretShown && !m_readOnly && (!m_preedit || m_preeditCaretShown))
        painter.fillRect(cursorRect(), colors.color(QPalette::Text));
    followLayout();
}

void MemoEditor::followLayout() const
{
    // A piece laid out for the first time may have found its line a little
    // wider or narrower than its letters' advances said: the scroll range
    // follows, once the work at hand is done.
    if (m_layout.takeWidthsChanged()) {
        auto* self = const_cast<MemoEditor*>(this);
        // Queued because this is reached from within painting and measuring, where a changed range
        // could scroll the view midway. With `self` as the context, the call is dropped if the
        // widget is gone by then.
        QMetaObject::invokeMethod(
            self, [self] { self->updateScrollBars(); }, Qt::QueuedConnection);
    }
}

void MemoEditor::restartBlink()
{
    m_caretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one full cycle, shown and hidden: 1000 ms flips the caret every 500.
    // Below 2 the half would be 0 or negative, so the caret stays lit without a timer.
    if (hasFocus() && flash >= 2)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
}

void MemoEditor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_autoScroll.timerId()) {
        // The pointer held beyond the edge keeps the text scrolling.
        dragTo(m_dragPoint);
        return;
    }
    // Timers other than the two kept here belong to the base class.
    if (event->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
}

void MemoEditor::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void MemoEditor::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Qt has asked the input method to commit already; what it kept goes.
    dropPreedit(false);
    m_blink.stop();
    m_caretShown = false;
    viewport()->update();
}

} // namespace quilmo::platform
