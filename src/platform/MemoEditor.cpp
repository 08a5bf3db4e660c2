/*
 * Implements a plain-text edit box: the text sits in m_doc, its lines and their widths in
 * m_layout, and the caret and selection are two offsets, m_cursor and m_anchor. Edits by key,
 * paste, drop or input method run inside edit(), which keeps a single undo snapshot, and reach the
 * text through replaceRange() for a span or resetText() for the whole. Both bring layout, scroll
 * bars, input method and screen reader up to date. Caret moves end in cursorMoved(), which
 * compares with the old offsets, so a caller has to save those before it changes anything. A
 * composition in progress, m_preedit, is drawn at the caret but enters m_doc only when committed.
 */
#include "MemoEditor.h"

#include "MemoAccessible.h"
#include "PlainText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextFormat>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace quilmo::platform {

namespace {

// Space between the frame and the text, as the document margin of Qt's own
// text boxes.
constexpr int kMargin = 4;
// In pixels. updateScrollBars() adds it to the content's width, so that a caret behind the last
// letter of the widest line can still be scrolled into view.
constexpr int kCaretWidth = 1;
// An input method is shown this many units of the line each side of the
// caret, never the whole of a long line.
constexpr qsizetype kSurroundingReach = 1000;

// keyPressEvent() asks this so that pressing Shift between two letters does not end the run of
// typing that one undo takes back.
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

// Return, Tab and Backspace bring control characters, which isPrint() refuses; editKind()
// therefore tests those by key code. Alt is not in the mask, so a printable character reached with
// it still counts as typing.
bool typesText(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

// Line breaks as LF: CR LF and a lone CR (pasted from other systems) and the
// paragraph separator each become one LF.
QString withLineFeeds(QString text)
{
    // The pair has to go first: with the lone CR replaced first, "a\r\nb" would become "a\n\nb",
    // one line too many.
    if (text.contains(u'\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// Hands out the whole text as one piece.
std::function<bool(QString& piece)> wholeText(const QString& text)
{
    // The closure only refers to text, which must outlive it. The first call hands the text over
    // and returns the value just assigned to given, true; the next returns false. An empty text is
    // handed out once too.
    return [&text, given = false](QString& piece) mutable {
        if (given)
            return false;
        piece = text;
        return given = true;
    };
}

} // namespace

// Members are initialised in the order in which the class declares them, whatever is written here,
// so m_doc has to be declared before m_stops, and both before m_layout.
MemoEditor::MemoEditor(QWidget* parent)
    : QAbstractScrollArea(parent), m_stops(m_doc), m_layout(m_doc, m_stops)
{
    // Reached once for every editor built, so install() has to bear repeated calls.
    MemoAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent() draws no background of its own; it relies on this fill having wiped the old
    // text before the lines are drawn.
    viewport()->setAutoFillBackground(true);
    resetMetrics();
}

// --- The text and its lines --------------------------------------------------

void MemoEditor::replaceRange(qsizetype from, qsizetype to, QStringView with)
{
    // The way to change part of the text; from must not exceed to, and both must lie within the
    // text. The preedit goes first, as the caret's line it is shown in is about to change. The
    // caret is shifted here but not reported: the caller puts it where it wants it and then calls
    // cursorMoved() with the offsets from before.
    dropPreedit(true);
    // Read while the letters are still there; after the replacement they could no longer be told
    // to the screen reader.
    const QString removed = MemoAccessible::textToBeRemoved(this, from, to);
    const MemoText::Change change = m_doc.replace(from, to, with);
    m_layout.replaced(change, from, to - from, with.size());
    const qsizetype delta = change.delta;
    // With 4 to 6 replaced by five letters (a delta of 3), an offset of 10 becomes 13, one of 5
    // falls back to 4, and one of 4 stays. An insertion right at the caret pushes the caret on,
    // since that counts as at or after to.
    for (qsizetype* position : {&m_cursor, &m_anchor}) {
        if (*position >= to)
            *position += delta;
        else if (*position > from)
            *position = from;
    }
    // Tells edit() that its action did something. It is set even when the new letters equal the
    // old.
    m_changed = true;
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
    MemoAccessible::textReplaced(this, from, removed, with);
    emit textChanged();
}

// Swaps in a whole new text and, unlike replaceRange(), places and reports the caret itself. Both
// offsets are bounded to the new size before anyone is told of the change, so no listener meets an
// offset beyond the end. Scrolling is left to the callers.
void MemoEditor::resetText(QString text, qsizetype caret)
{
    dropPreedit(true);
    // While a screen reader listens it is told what went; the old text is
    // otherwise let go first, so that both are never held here at once.
    const QString removed = QAccessible::isActive() ? m_doc.text() : QString();
    m_doc.reset(std::move(text));
    m_layout.reset();
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    m_cursor = m_anchor = qBound(qsizetype(0), caret, m_doc.size());
    m_changed = true;
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
    MemoAccessible::textReset(this, removed);
    emit textChanged();
    cursorMoved(oldCursor, oldAnchor);
}

// Loading a text is not an edit: it goes round edit() and empties the snapshot, so undo cannot
// bring back what was there before. The scroll bars are set back last, once resetText() has given
// them their new ranges.
void MemoEditor::setPlainText(const QString& text)
{
    m_undo = Snapshot{};
    m_lastEdit = Edit::None;
    resetText(withLineFeeds(text), 0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

// Runs action and remembers the state before it as the one undo step. Typing that follows typing
// takes no new snapshot, so for "abc" typed in a row the one from before "a" stays and a single
// undo removes all three. A previous that is not null is stored in place of the current text; the
// test is for null, so an empty string counts as a text.
template <typename Action> void MemoEditor::edit(Edit kind, Action&& action, const QString& previous)
{
    // Whether action will change anything is not known yet, so the old snapshot is kept aside.
    const Snapshot before = m_undo;
    const Edit lastBefore = m_lastEdit;
    if (kind != Edit::Typing || m_lastEdit != Edit::Typing)
        m_undo = {previous.isNull() ? m_doc.text() : previous, m_cursor, true};
    m_changed = false;
    action();
    // Backspace at the start of the text or an empty paste ends here. Putting both values back
    // keeps such a key from costing the user the real undo step, or from breaking up a run of
    // typing.
    if (!m_changed) {
        m_undo = before;
        m_lastEdit = lastBefore;
        return;
    }
    m_lastEdit = kind;
}

void MemoEditor::replaceAll(const QString& text, const QString& previous)
{
    // Held in a local because wholeText() only refers to its argument.
    const QString lineFeeds = withLineFeeds(text);
    replaceAll(wholeText(lineFeeds), previous);
}

// Calls nextPiece until it returns false and makes the joined pieces the new text, with the caret
// at its end. The pieces are taken as they come, so their line breaks must be LF already. With no
// piece at all the text becomes empty. The whole is one undo step.
void MemoEditor::replaceAll(const std::function<bool(QString& piece)>& nextPiece, const QString& previous)
{
    edit(
        Edit::Other,
        [&] {
            QString next;
            QString piece;
            bool first = true;
            while (nextPiece(piece)) {
                if (first) {
                    // Moved, not copied, so that a text that comes as a single piece is never held
                    // twice here. nextPiece must fill piece anew on each call, as nothing can be
                    // assumed of it after the move.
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
            // Taken before the call: the order in which arguments are evaluated is not fixed, and
            // next may be empty once it has been moved from.
            const qsizetype end = next.size();
            resetText(std::move(next), end);
        },
        previous);
    ensureCursorVisible();
}

// Replaces the selection, or inserts at the caret when there is none, and leaves the caret after
// the new letters. It does not open an undo step; callers wrap it in edit() with the kind that
// fits. An empty text with a selection is how a selection is deleted, and without one nothing is
// touched, so edit() sees no change.
void MemoEditor::typeText(const QString& text)
{
    const QString typed = withLineFeeds(text);
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    if (typed.isEmpty() && from == to)
        return;
    // replaceRange() shifts both offsets, so the old ones are saved before it for cursorMoved() to
    // compare with.
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    replaceRange(from, to, typed);
    m_cursor = m_anchor = from + typed.size();
    cursorMoved(oldCursor, oldAnchor);
    ensureCursorVisible();
}

// Edit::Other takes a new snapshot each time, so every call that changes the text is an undo step
// of its own. m_readOnly is not asked here: it bars what the user does, and the key, paste and
// drop handlers test it.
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
    // The state being left becomes the new snapshot, so undo toggles: after "a" became "ab", the
    // first undo shows "a" and holds "ab", the second shows "ab" again. The new snapshot is built
    // before the old one is given up, so neither text is lost.
    Snapshot restored = std::exchange(m_undo, Snapshot{m_doc.text(), m_cursor, true});
    resetText(std::move(restored.text), restored.position);
    // Anything but Typing, so that the next letter takes a snapshot of its own.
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
    // Without a selection the clipboard keeps what it has; an empty text would wipe it.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void MemoEditor::cut()
{
    if (m_readOnly || !hasSelection())
        return;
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
    // A source without text, such as a copied picture, ends the paste here, before typeText()
    // could delete the selection to make room for nothing.
    const QMimeData* source = QGuiApplication::clipboard()->mimeData(mode);
    if (source == nullptr || !source->hasText())
        return;
    const QString text = clipboardText(mode);
    edit(Edit::Other, [&] { typeText(text); });
}

void MemoEditor::insertFromMimeData(const QMimeData* source)
{
    if (source != nullptr && source->hasText())
        edit(Edit::Other, [&] { typeText(plainTextOf(source)); });
}

void MemoEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    // The caret is not painted in a read-only box, so it has to appear or vanish now.
    viewport()->update();
}

// --- The caret and the selection ---------------------------------------------

void MemoEditor::setCursorPosition(qsizetype position, bool keepAnchor)
{
    // With keepAnchor the selection stretches from the old anchor to the new place; without it the
    // selection collapses. A position outside the text is bounded to its nearest end, but whether
    // it falls between whole characters is the caller's concern, as is scrolling to it.
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    m_cursor = qBound(qsizetype(0), position, m_doc.size());
    if (!keepAnchor)
        m_anchor = m_cursor;
    cursorMoved(oldCursor, oldAnchor);
}

// The anchor may lie after the position; the selection then runs backwards and the caret stands at
// its start.
void MemoEditor::setSelection(qsizetype anchor, qsizetype position)
{
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    m_anchor = qBound(qsizetype(0), anchor, m_doc.size());
    m_cursor = qBound(qsizetype(0), position, m_doc.size());
    cursorMoved(oldCursor, oldAnchor);
}

// The common end of every caret move, given the offsets from before it. The blink restarts even if
// nothing moved, so that the caret shows at once after any key; the signals go out only for a real
// change.
void MemoEditor::cursorMoved(qsizetype oldCursor, qsizetype oldAnchor)
{
    restartBlink();
    if (m_cursor == oldCursor && m_anchor == oldAnchor)
        return;
    // Any move but Up and Down (which set it again) forgets the column
    // they keep.
    m_goalX = -1;
    viewport()->update();
    // The preedit is shown in the caret's line, so the widest line may be another one now.
    if (m_preedit)
        updateScrollBars();
    updateMicroFocus();
    // A change of the anchor alone, as when a selection collapses onto the caret, is reported as a
    // change of selection but not of the caret.
    if (m_cursor != oldCursor) {
        emit cursorPositionChanged();
        if (QAccessible::isActive()) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(m_cursor));
            QAccessible::updateAccessibility(&event);
        }
    }
    // Read from the old offsets: losing a selection is as much a change as gaining one.
    const bool hadSelection = oldCursor != oldAnchor;
    if (hadSelection || hasSelection()) {
        emit selectionChanged();
        MemoAccessible::selectionChanged(this);
        // While the mouse is dragging, this waits for the button's release; otherwise the selected
        // text would be copied at each move of the pointer. A selection that goes away leaves the
        // clipboard's copy as it is.
        if (hasSelection() && !m_selecting)
            updatePrimarySelection();
    }
}

void MemoEditor::updatePrimarySelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

qsizetype MemoEditor::verticalMove(qsizetype lines, bool keepAnchor)
{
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
    // Has to follow setCursorPosition(), which clears the goal through cursorMoved().
    m_goalX = goal;
    return qBound(qsizetype(0), target, lineCount() - 1) - line;
}

// --- Measuring ---------------------------------------------------------------

void MemoEditor::resetMetrics()
{
    // The layout takes the font first, since the preedit and the scroll bars below are measured
    // from it.
    m_layout.setFont(font());
    if (m_preedit)
        layoutPreedit();
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
}

qreal MemoEditor::xOf(qsizetype position) const
{
    // Counted from the start of the line's text, without margin or scrolling; rectAt() adds both.
    return m_layout.xOf(position);
}

// --- Geometry ----------------------------------------------------------------

int MemoEditor::visibleLines() const
{
    // Counts whole lines only: at a height of 104 and 18 a line, (104 - 4) / 18 gives 5. It is
    // never less than 1, so that paging and ensureCursorVisible() still move in a box too low for
    // a line.
    return qMax(1, static_cast<int>((viewport()->height() - kMargin) / m_layout.lineHeight()));
}

// The vertical bar counts lines and its value is the first line shown; the horizontal one counts
// pixels. This must run before anything scrolls to a new place, because setValue() is held to the
// range set here.
void MemoEditor::updateScrollBars()
{
    const int visible = visibleLines();
    QScrollBar* vertical = verticalScrollBar();
    // With 100 lines and 20 visible the range is 0 to 80, so the last line can reach the bottom of
    // the view but not rise above it.
    vertical->setRange(0, static_cast<int>(qMax(qsizetype(0), lineCount() - visible)));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    // The preedit widens the caret's line while it is shown.
    const qreal widest = m_preedit
                             ? qMax(m_layout.widest(), m_layout.lineWidth(lineOf(m_cursor)) + preeditWidth())
                             : m_layout.widest();
    const qreal content = widest + 2 * kMargin + kCaretWidth;
    // The width is cut to this before it becomes an int, as converting a floating-point number too
    // large for an int is undefined in C++.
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
    return {x, y, kCaretWidth, static_cast<int>(m_layout.lineHeight())};
}

QRect MemoEditor::cursorRect() const
{
    // While composing, the caret stands inside the preedit, so the rectangle is moved on from
    // m_cursor by its place there.
    QRect rect = rectAt(m_cursor);
    if (m_preedit)
        rect.moveLeft(qRound(kMargin - horizontalScrollBar()->value() + xOf(m_cursor) + preeditCaretX()));
    return rect;
}

qsizetype MemoEditor::positionAt(QPoint point) const
{
    // Rounded down, not towards zero: at y = -10 and 18 pixels a line, -14 / 18 gives row -1, the
    // line above the first one shown. A plain cast would give row 0, and a drag above the box
    // would not scroll up.
    const qreal row = std::floor((point.y() - kMargin) / m_layout.lineHeight());
    const qsizetype line =
        qBound(qsizetype(0), verticalScrollBar()->value() + static_cast<qsizetype>(row), lineCount() - 1);
    return m_layout.positionAtX(line, point.x() - kMargin + horizontalScrollBar()->value());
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
    const qreal x = xOf(m_cursor) + preeditCaretX();
    // The width left for text, so that at the right edge the caret and the margin stay inside the
    // view.
    const int room = viewport()->width() - 2 * kMargin - kCaretWidth;
    if (x < horizontal->value())
        horizontal->setValue(static_cast<int>(std::floor(x)));
    else if (x > horizontal->value() + room)
        horizontal->setValue(static_cast<int>(std::ceil(x)) - room);
}

void MemoEditor::scrollContentsBy(int, int)
{
    // Nothing is shifted on the screen; the view is painted anew at the new offsets. The input
    // method is told because the caret's rectangle has moved with the text.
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
    // A new font changes every width and the line height, so all is measured again; the other
    // events change only colours, and painting anew is enough.
    if (event->type() == QEvent::FontChange)
        resetMetrics();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange ||
             event->type() == QEvent::ActivationChange)
        viewport()->update();
}

// --- Painting ----------------------------------------------------------------

void MemoEditor::paintEvent(QPaintEvent* event)
{
    // Draws the lines that meet the exposed area, then the preedit if it is still due, and the
    // caret on top. Line widths corrected on the way reach the scroll bars through a queued call,
    // since a new range may scroll the view, which should not happen in the middle of a paint.
    QPainter painter(viewport());
    painter.setFont(m_layout.font());
    const QPalette& colors = palette();
    const QRect area = event->rect();
    const qreal left = kMargin - horizontalScrollBar()->value();
    const qsizetype firstLine = verticalScrollBar()->value();
    const qreal lineHeight = m_layout.lineHeight();
    MemoLayout::Preedit preedit;
    // Declared out here because paint keeps a pointer to it for the whole loop.
    if (m_preedit) {
        preedit.position = m_cursor;
        preedit.text = m_preedit->text();
        preedit.formats = m_preedit->formats();
        preedit.width = preeditWidth();
    }
    const MemoLayout::Paint paint{&painter,
                                  &colors,
                                  left,
                                  qreal(area.left()),
                                  qreal(area.right()),
                                  selectionStart(),
                                  selectionEnd(),
                                  m_preedit ? &preedit : nullptr};
    const qsizetype preeditLine = m_preedit ? lineOf(m_cursor) : -1;
    bool drawPreedit = false;
    for (qsizetype line = firstLine; line < lineCount(); ++line) {
        const qreal top = kMargin + (line - firstLine) * lineHeight;
        // QRect's bottom() is the last row inside it, hence the + 1: for an area of rows 0 to 19,
        // a line whose top is 20 is the first one not drawn.
        if (top >= area.bottom() + 1)
            break;
        if (top + lineHeight <= area.top())
            continue;
        // When drawLine() returns false for the caret's line, the preedit is still to be drawn;
        // that waits until after the loop, so that no line is painted over it.
        const bool drawn = m_layout.drawLine(paint, line, top);
        drawPreedit = drawPreedit || (line == preeditLine && !drawn);
    }
    if (drawPreedit) {
        painter.setPen(colors.color(QPalette::Text));
        m_preedit->draw(&painter,
                        QPointF(left + xOf(m_cursor), kMargin + (preeditLine - firstLine) * lineHeight));
    }
    if (hasFocus() && m_caretShown && !m_readOnly && (!m_preedit || m_preeditCaretShown))
        painter.fillRect(cursorRect(), colors.color(QPalette::Text));
    // A piece laid out for the first time may have found its line a little
    // wider or narrower than its letters' advances said.
    if (m_layout.takeWidthsChanged())
        QMetaObject::invokeMethod(
            this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
}

// Shows the caret at once and starts its blinking afresh. The flash time is that of a whole cycle,
// so 1000 ms turns the caret on or off every 500. Below 2 there is no blinking and the caret stays
// on; halving 1 would give a timer of 0 ms that never rests.
void MemoEditor::restartBlink()
{
    m_caretShown = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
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
    // The scroll area may run timers of its own, which have to reach it.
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

// --- Keys --------------------------------------------------------------------

bool MemoEditor::event(QEvent* event)
{
    // Qt asks with this event before it fires a shortcut; accepting it makes the key arrive as an
    // ordinary key press instead.
    if (event->type() == QEvent::ShortcutOverride) {
        // The editing keys belong to the box, not to a command that happens
        // to share them; Esc and the like go on to the window.
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys of the number pad carry an extra modifier, which would make them fail the
        // comparison below.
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
                // Qt numbers its special keys from Key_Escape upwards, so a smaller code is that
                // of a character.
                own = key->key() < Qt::Key_Escape && typesText(key);
            }
        }
        // Redo is here although keyPressEvent() does nothing with it: the key still must not set
        // off a command of the window while the box has the focus.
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

// Tries the moves by character and word, then the jumps by line, page and document. Each table
// entry has a plain and a selecting key, and the selecting one decides whether the anchor stays.
// False means that the key was no move, and keyPressEvent() then ignores the event.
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
    // The order matters: the look-up for right-to-left lines uses i ^ 1, which swaps rows 0 and 1
    // and rows 2 and 3. A new row needs its counterpart right beside it, starting at an even
    // index.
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
        // With 3 to 8 selected in a left-to-right line, Right puts the caret at 8 and Left at 3,
        // wherever in the selection it stood. Moves by word do not collapse first; they start from
        // the caret.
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
        // 0 and 1 are the start and end of the line, 2 and 3 those of the text, 4 and 5 a line up
        // and down, 6 and 7 a page up and down. Block and line keys share a kind, as both work on
        // the same lines here.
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

// Works out the span the key would delete, though a selection takes precedence over it. True means
// that the key was a deleting one, even if there was nothing to delete, so that keyPressEvent()
// does not go on to type its text.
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
        // The + 1 takes the line break along; the last line has none, hence the bound. In "ab\ncd"
        // the first line goes as 0 to 3, the second as 3 to 5.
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
    // There was no selection, so the old anchor equals the old caret. After a forward delete the
    // caret has not moved, and this only restarts the blink.
    cursorMoved(oldCursor, oldCursor);
    ensureCursorVisible();
    return true;
}

// edit() needs the kind before the key is carried out, so it is judged ahead. A deleting key that
// handleDelete() knows must be listed here too, or it would be tried as a caret move and never get
// there. Replacing a selection counts as Other and so gets its own undo step.
MemoEditor::Edit MemoEditor::editKind(const QKeyEvent* event) const
{
    if (m_readOnly)
        return Edit::None;
    const bool deletes =
        event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete) ||
        event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine);
    const bool breaksLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // When Tab moves the focus it is no edit; keyPressEvent() has then dealt with it already.
    const bool tab = event->key() == Qt::Key_Tab && !m_tabChangesFocus;
    if (deletes || breaksLine || tab || typesText(event))
        return hasSelection() ? Edit::Other : Edit::Typing;
    return Edit::None;
}

void MemoEditor::keyPressEvent(QKeyEvent* event)
{
    // The commands are tried before editKind(), as Alt+Backspace would otherwise count as a
    // deleting key.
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
        // First, because Backspace and the like can bring a control character as their text, which
        // the last branch would type.
        if (handleDelete(event))
            return;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            typeText(QStringLiteral("\n"));
        else if (event->key() == Qt::Key_Tab)
            typeText(QStringLiteral("\t"));
        else
            typeText(event->text());
    });
    // Needed besides the reset in cursorMoved(): a forward delete leaves both offsets alone, so
    // that one returns before it forgets the column.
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
    // A replacement length without a commit string is a request to delete text, so it takes this
    // path too.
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
    // Worked out after the commit, which has moved the caret and perhaps its line.
    const auto [from, to] = surroundingRange();
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        // Counted in the text the input method was shown.
        if (attribute.type == QInputMethodEvent::Selection)
            setSelection(qBound(from, from + attribute.start, to),
                         qBound(from, from + attribute.start + attribute.length, to));
    }
    // Comes last: the edits above go through replaceRange(), which would drop a preedit that was
    // already set.
    setPreedit(*event);
    event->accept();
}

void MemoEditor::commitInput(const QInputMethodEvent& event)
{
    // As in Qt's editors: the selection goes first, and the range to replace
    // is counted from where that leaves the caret.
    const QString typed = withLineFeeds(event.commitString());
    // Saved before the selection goes, so that the single cursorMoved() at the end reports both
    // its loss and the caret's new place.
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    if (hasSelection())
        replaceRange(selectionStart(), selectionEnd(), {});
    // The caret ends after the commit when that touches it, and otherwise
    // stays with its letters.
    const qsizetype from = qBound(qsizetype(0), m_cursor + event.replacementStart(), m_doc.size());
    // In "abcd" with the caret at 4, a start of -2 and a length of 2 give 2 to 4; committing "X"
    // makes "abX" with the caret at 3. A range reaching beyond the text is cut at its ends.
    const qsizetype to = qBound(from, from + event.replacementLength(), m_doc.size());
    if (!typed.isEmpty() || from != to) {
        // Judged before replaceRange(), which shifts m_cursor. If the range lies apart from the
        // caret, that shift alone keeps the caret with its letters.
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
    // The old preedit has been dropped by inputMethodEvent(), so an empty string simply ends the
    // composition.
    if (preedit.isEmpty()) {
        viewport()->update();
        updateMicroFocus();
        return;
    }
    m_preedit = std::make_unique<QTextLayout>(preedit, m_layout.font());
    // Without a cursor attribute the caret stands at the end of the composition and is shown; an
    // attribute of length 0 hides it.
    m_preeditCaret = static_cast<int>(preedit.size());
    m_preeditCaretShown = true;
    QList<QTextLayout::FormatRange> formats;
    bool formatted = false;
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCaret = qBound(0, attribute.start, static_cast<int>(preedit.size()));
            m_preeditCaretShown = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            // Set even if the format turns out invalid: the input method did speak of the looks,
            // so no underline is added.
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
    // Has to come before the scroll bars and the caret are worked out, as both measure the line
    // made here.
    layoutPreedit();
    updateScrollBars();
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
    updateMicroFocus();
}

void MemoEditor::layoutPreedit()
{
    // Needs m_preedit to be set. Without wrapping, the whole composition is one line, number 0,
    // which preeditWidth() and preeditCaretX() read.
    m_preedit->setFont(m_layout.font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    m_preedit->setTextOption(option);
    m_preedit->beginLayout();
    m_preedit->createLine();
    m_preedit->endLayout();
}

// Ends the composition shown, if there is one. Pass true when the text changes under the input
// method, so that it forgets its composition too, and false when it is replacing the composition
// itself or has already been asked to commit.
void MemoEditor::dropPreedit(bool resetInputMethod)
{
    if (!m_preedit)
        return;
    // Let go before reset() is called, so that an event the input method sends in return finds
    // nothing left to drop. Only the focus object may call reset(), as the composition could
    // otherwise be another widget's.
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
    // Zero without a composition, so ensureCursorVisible() can add it in either case.
    return m_preedit ? m_preedit->lineAt(0).cursorToX(m_preeditCaret) : 0;
}

std::pair<qsizetype, qsizetype> MemoEditor::surroundingRange() const
{
    // Never half a surrogate pair at either end.
    const qsizetype line = lineOf(m_cursor);
    // In a line of 5000 units with the caret at 3000, this gives 2000 to 4000, counted from the
    // line's start. The range stays within the caret's line and always holds the caret, though not
    // always the anchor.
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
    // Caret, anchor, text and selection are all given relative to this one from, and
    // inputMethodEvent() counts selection attributes the same way. Changing the range for one
    // query alone would make the input method act on the wrong letters.
    const auto [from, to] = surroundingRange();
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImCursorRectangle:
        // cursorRect() is in the viewport's coordinates, while the query is answered in those of
        // the whole widget, frame included.
        return cursorRect().translated(viewport()->pos());
    case Qt::ImAnchorRectangle:
        return rectAt(m_anchor).translated(viewport()->pos());
    case Qt::ImFont:
        return m_layout.font();
    case Qt::ImCursorPosition:
        return static_cast<int>(m_cursor - from);
    case Qt::ImAnchorPosition:
        // An anchor in another line or too far off is shown at the nearer end of the range.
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

// --- Mouse, menu, drops --------------------------------------------------------

void MemoEditor::mousePressEvent(QMouseEvent* event)
{
    // A click ends a composition: what the input method commits goes in
    // where it was composed, what it keeps is dropped.
    if (m_preedit) {
        // Comes before the click is turned into a position, since what is committed may shift the
        // letters under the pointer.
        QGuiApplication::inputMethod()->commit();
        dropPreedit(false);
    }
    // Text typed after a click gets an undo step of its own.
    m_lastEdit = Edit::None;
    m_goalX = -1;
    const qsizetype position = positionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_wordAnchorStart = m_wordAnchorEnd = -1;
        m_selecting = true;
        // A third click soon after a double click takes the whole line.
        if (m_doubleClicked.isValid() &&
            m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
            // Used up, so that a fourth quick click starts again with a plain caret.
            m_doubleClicked.invalidate();
            const qsizetype line = lineOf(position);
            setSelection(lineStart(line), qMin(lineEnd(line) + 1, m_doc.size()));
            // A drag after the third click does not change the line selected, and the release will
            // do nothing either, so the selection clipboard is filled right here.
            m_selecting = false;
            updatePrimarySelection();
            return;
        }
        setCursorPosition(position, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (event->button() == Qt::MiddleButton && !m_readOnly &&
        QGuiApplication::clipboard()->supportsSelection()) {
        // Collapsing a selection leaves the selection clipboard alone, so text selected in this
        // very box can be pasted elsewhere in it.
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
    // Kept for the timer: a pointer resting outside the box sends no more moves, so timerEvent()
    // repeats the drag to this point every 50 ms.
    m_dragPoint = event->position().toPoint();
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(50, this);
    dragTo(m_dragPoint);
}

void MemoEditor::dragTo(QPoint point)
{
    // With the word at 10 to 15 double-clicked, dragging back into a word at 3 to 7 selects from
    // 15 to 3, and on into one at 18 to 23 from 10 to 23. The anchor changes sides so that the
    // first word stays selected whole. Scrolling at the end brings a new line under a pointer held
    // outside, which lets the next tick go further.
    const qsizetype position = positionAt(point);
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
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        m_autoScroll.stop();
        // cursorMoved() held this back while m_selecting was set.
        updatePrimarySelection();
    }
}

// Qt sends this in place of the second press, so it has to begin the selecting itself. The word's
// two ends are kept for dragTo(), and the timer started here is what a third click is measured
// against.
void MemoEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype position = positionAt(event->position().toPoint());
    const qsizetype start = wordStart(position);
    const qsizetype end = wordEnd(start);
    m_wordAnchorStart = start;
    m_wordAnchorEnd = end;
    m_selecting = true;
    m_doubleClicked.start();
    setSelection(start, end);
}

void MemoEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const auto add = [&](const char* text, QKeySequence::StandardKey key, const char* name, bool enabled,
                         auto&& handler) {
        // Looked up in the context of Qt's own text boxes, so that Qt's translations of these
        // captions serve here.
        QString caption = QCoreApplication::translate("QWidgetTextControl", text);
        const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
        // QMenu shows what follows the tab as the shortcut without registering one, so the keys go
        // on arriving through keyPressEvent(). Delete passes UnknownKey and gets no such part.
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
    event->acceptProposedAction();
    // Placing the caret first drops the selection, so the text is inserted where it was let go and
    // does not replace what was selected.
    setCursorPosition(positionAt(event->position().toPoint()));
    insertFromMimeData(event->mimeData());
    setFocus();
}

} // namespace quilmo::platform
