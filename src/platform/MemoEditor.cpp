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
constexpr int kCaretWidth = 1;
constexpr int kBmpSize = 0x10000;
// Lines longer than this keep checkpoints this far apart.
constexpr qsizetype kStride = 1024;
// Caret stops and words are found in a window of about this many units
// around the caret, never in the whole line: Qt's rules for them need only
// the neighbourhood, and a keystroke in a line of megabytes stays as cheap
// as in a short one.
constexpr qsizetype kWindow = 1024;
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

bool isMark(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// The character at `at`, both halves of a surrogate pair as one; a lone half
// is itself.
char32_t codePointAt(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate()
               ? QChar::surrogateToUcs4(text[at], text[at + 1])
               : char32_t(text[at].unicode());
}

// Where the character that ends at `at` (> 0) starts, both halves of a
// surrogate pair as one.
qsizetype characterStartBefore(QStringView text, qsizetype at)
{
    return at >= 2 && text[at - 1].isLowSurrogate() && text[at - 2].isHighSurrogate() ? at - 2 : at - 1;
}

// Below U+0300 no character is a mark, a joiner, a regional indicator or a
// Prepend character: between two of them there is always a caret stop.
bool isPlain(QChar unit)
{
    return unit.unicode() < 0x300;
}

// Line breaks as LF: CR LF and a lone CR (pasted from other systems) and the
// paragraph separator each become one LF.
QString withLineFeeds(QString text)
{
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
    return [&text, given = false](QString& piece) mutable {
        if (given)
            return false;
        piece = text;
        return given = true;
    };
}

} // namespace

MemoEditor::MemoEditor(QWidget* parent) : QAbstractScrollArea(parent)
{
    MemoAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    resetMetrics();
}

// --- The text and its lines --------------------------------------------------

qsizetype MemoEditor::lineOf(qsizetype position) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return static_cast<qsizetype>(after - m_lineStarts.begin()) - 1;
}

qsizetype MemoEditor::lineEnd(qsizetype line) const
{
    return line + 1 < lineCount() ? lineStart(line + 1) - 1 : m_text.size();
}

void MemoEditor::replaceRange(qsizetype from, qsizetype to, QStringView with)
{
    dropPreedit(true);
    const QString removed = MemoAccessible::textToBeRemoved(this, from, to);
    const qsizetype firstLine = lineOf(from);
    const qsizetype lastLine = lineOf(to);
    // Within one long line and with no tab from the edit on, the letters after
    // the edit keep their widths and only move: the line's width and its
    // checkpoints shift by what the edit adds, without measuring it again.
    std::optional<qreal> shift;
    const auto line = static_cast<std::size_t>(firstLine);
    // An edit that splits or joins a surrogate pair changes the widths
    // around it: those are measured again.
    const auto halfPair = [](QChar unit) { return unit.isSurrogate(); };
    const bool touchesPair = (from > 0 && halfPair(m_text[from - 1])) ||
                             (to < m_text.size() && halfPair(m_text[to])) ||
                             (!with.isEmpty() && (halfPair(with.front()) || halfPair(with.back())));
    if (firstLine == lastLine && !touchesPair && !with.contains(u'\n') &&
        m_checkpoints.count(firstLine) != 0) {
        const QStringView removedAndRest = QStringView(m_text).sliced(from, lineEnd(firstLine) - from);
        if (!removedAndRest.contains(u'\t') && !with.contains(u'\t'))
            shift = widthOf(with) - widthOf(removedAndRest.first(to - from));
    }
    m_text.replace(from, to - from, with.data(), with.size());
    const qsizetype delta = with.size() - (to - from);

    std::vector<qsizetype> added;
    for (qsizetype i = with.indexOf(u'\n'); i >= 0; i = with.indexOf(u'\n', i + 1))
        added.push_back(from + i + 1);
    const auto first = static_cast<std::ptrdiff_t>(firstLine + 1);
    const auto last = static_cast<std::ptrdiff_t>(lastLine + 1);
    // Checkpoints are kept by line number: when lines come or go, they are
    // measured again as needed.
    if (static_cast<qsizetype>(added.size()) != lastLine - firstLine)
        m_checkpoints.clear();
    m_lineStarts.erase(m_lineStarts.begin() + first, m_lineStarts.begin() + last);
    m_lineStarts.insert(m_lineStarts.begin() + first, added.begin(), added.end());
    for (auto i = m_lineStarts.begin() + first + static_cast<std::ptrdiff_t>(added.size());
         i != m_lineStarts.end(); ++i)
        *i += delta;
    m_lineWidths.erase(m_lineWidths.begin() + first, m_lineWidths.begin() + last);
    m_lineWidths.insert(m_lineWidths.begin() + first, added.size(), 0.0);
    if (shift) {
        m_lineWidths[line] += *shift;
        std::vector<Checkpoint>& checkpoints = m_checkpoints[firstLine];
        const qsizetype removedFrom = from - lineStart(firstLine);
        const qsizetype removedTo = to - lineStart(firstLine);
        std::erase_if(checkpoints, [&](const Checkpoint& point) {
            return point.offset > removedFrom && point.offset < removedTo;
        });
        for (Checkpoint& point : checkpoints) {
            if (point.offset >= removedTo && point.offset > removedFrom) {
                point.offset += delta;
                point.x += *shift;
            }
        }
        updateWidest();
    } else {
        measureLines(firstLine, firstLine + static_cast<qsizetype>(added.size()));
    }

    for (qsizetype* position : {&m_cursor, &m_anchor}) {
        if (*position >= to)
            *position += delta;
        else if (*position > from)
            *position = from;
    }
    ++m_revision;
    m_changed = true;
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
    MemoAccessible::textReplaced(this, from, removed, with);
    emit textChanged();
}

void MemoEditor::resetText(QString text, qsizetype caret)
{
    dropPreedit(true);
    // The old text is let go first, so that both are never held here at once
    // (but while a screen reader listens: it is told what went).
    const QString removed = QAccessible::isActive() ? m_text : QString();
    m_text = QString();
    m_text = std::move(text);
    m_lineStarts.assign(1, 0);
    const QStringView view(m_text);
    for (qsizetype i = view.indexOf(u'\n'); i >= 0; i = view.indexOf(u'\n', i + 1))
        m_lineStarts.push_back(i + 1);
    m_lineWidths.assign(m_lineStarts.size(), 0.0);
    m_checkpoints.clear();
    measureLines(0, lineCount() - 1);
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    m_cursor = m_anchor = qBound(qsizetype(0), caret, m_text.size());
    ++m_revision;
    m_changed = true;
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
    MemoAccessible::textReset(this, removed);
    emit textChanged();
    cursorMoved(oldCursor, oldAnchor);
}

void MemoEditor::setPlainText(const QString& text)
{
    m_undo = Snapshot{};
    m_lastEdit = Edit::None;
    resetText(withLineFeeds(text), 0);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

template <typename Action> void MemoEditor::edit(Edit kind, Action&& action, const QString& previous)
{
    const Snapshot before = m_undo;
    const Edit lastBefore = m_lastEdit;
    if (kind != Edit::Typing || m_lastEdit != Edit::Typing)
        m_undo = {previous.isNull() ? m_text : previous, m_cursor, true};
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
    edit(
        Edit::Other,
        [&] {
            QString next;
            QString piece;
            bool first = true;
            while (nextPiece(piece)) {
                if (first) {
                    next = std::move(piece);
                    first = false;
                    continue;
                }
                // Room for as much as the text being replaced: a conversion
                // never lengthens it, so the buffer grows once.
                if (next.capacity() < next.size() + piece.size())
                    next.reserve(qMax(m_text.size(), next.size() + piece.size()));
                next += piece;
            }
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
    if (typed.isEmpty() && from == to)
        return;
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    replaceRange(from, to, typed);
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
    Snapshot restored = std::exchange(m_undo, Snapshot{m_text, m_cursor, true});
    resetText(std::move(restored.text), restored.position);
    m_lastEdit = Edit::Other;
    ensureCursorVisible();
}

QString MemoEditor::selectedText() const
{
    return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

void MemoEditor::selectAll()
{
    setSelection(0, m_text.size());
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
    viewport()->update();
}

// --- The caret and the selection ---------------------------------------------

void MemoEditor::setCursorPosition(qsizetype position, bool keepAnchor)
{
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    m_cursor = qBound(qsizetype(0), position, m_text.size());
    if (!keepAnchor)
        m_anchor = m_cursor;
    cursorMoved(oldCursor, oldAnchor);
}

void MemoEditor::setSelection(qsizetype anchor, qsizetype position)
{
    const qsizetype oldCursor = m_cursor;
    const qsizetype oldAnchor = m_anchor;
    m_anchor = qBound(qsizetype(0), anchor, m_text.size());
    m_cursor = qBound(qsizetype(0), position, m_text.size());
    cursorMoved(oldCursor, oldAnchor);
}

void MemoEditor::cursorMoved(qsizetype oldCursor, qsizetype oldAnchor)
{
    restartBlink();
    if (m_cursor == oldCursor && m_anchor == oldAnchor)
        return;
    // Any move but Up and Down (which set it again) forgets the column
    // they keep.
    m_goalX = -1;
    viewport()->update();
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
    if (hadSelection || hasSelection()) {
        emit selectionChanged();
        MemoAccessible::selectionChanged(this);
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

bool MemoEditor::isWindowEdge(qsizetype at) const
{
    // Between two letters of one script: no cluster (emoji sequence, flag
    // pair, letter with marks, Indic syllable) spans such a place, and Qt
    // gives the characters after it the same script in a window starting
    // there as in the whole line, so their stops are the same. (Before a
    // space or an emoji it would not: such a character at a window's start
    // takes the script of what follows it.)
    // Hangul jamo and Thai and Lao SARA AM are letters that join the one
    // before them.
    const QChar before = m_text[at - 1];
    const QChar after = m_text[at];
    const bool joinsPrevious =
        after.script() == QChar::Script_Hangul || after == QChar(0x0E33) || after == QChar(0x0EB3);
    return before.isLetter() && after.isLetter() && !joinsPrevious && before.script() == after.script() &&
           before.script() > QChar::Script_Common;
}

qsizetype MemoEditor::windowStart(qsizetype position) const
{
    // The line's start, or a window's edge at most kWindow units back; with
    // none there, a place that is at least a whole character.
    const qsizetype start = lineStart(lineOf(position));
    const qsizetype limit = qMax(start, position - kWindow);
    for (qsizetype at = position; at > limit; --at) {
        if (isWindowEdge(at))
            return at;
    }
    return limit > start && m_text[limit].isLowSurrogate() ? limit - 1 : limit;
}

qsizetype MemoEditor::windowEnd(qsizetype position) const
{
    const qsizetype end = lineEnd(lineOf(position));
    const qsizetype limit = qMin(end, position + kWindow);
    for (qsizetype at = position; at < limit; ++at) {
        if (isWindowEdge(at))
            return at;
    }
    return limit < end && m_text[limit].isLowSurrogate() ? limit - 1 : limit;
}

const std::vector<qsizetype>& MemoEditor::stopsAround(qsizetype position, bool forward, qsizetype reach) const
{
    // Walks through a line (painting, hit-testing) ask stop after stop: one
    // window serves them until the walk leaves it. Its start is a true
    // stop; its end is one when the line or a window's edge is there.
    StopWindow& window = m_stopWindow;
    const bool holds = window.revision == m_revision && window.from <= position &&
                       (forward ? !window.stops.empty() && window.stops.back() > position
                                : window.from < position && position <= window.to);
    if (holds)
        return window.stops;
    const qsizetype end = lineEnd(lineOf(position));
    window.revision = m_revision;
    window.from = windowStart(forward ? position : position - 1);
    window.to = windowEnd(qMin(end, position + reach));
    window.stops.clear();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text.constData() + window.from,
                               window.to - window.from);
    for (qsizetype stop = 0; stop >= 0; stop = finder.toNextBoundary())
        window.stops.push_back(window.from + stop);
    if (window.to != end && !isWindowEdge(window.to))
        window.stops.pop_back();
    return window.stops;
}

qsizetype MemoEditor::nextCursorPosition(qsizetype position) const
{
    const qsizetype size = m_text.size();
    if (position >= size)
        return size;
    if (m_text[position] == u'\n' ||
        (isPlain(m_text[position]) && (position + 1 == size || isPlain(m_text[position + 1]))))
        return position + 1;
    // A cluster longer than the window (a letter under a hundred marks)
    // is looked for in a wider one.
    for (qsizetype reach = kWindow;; reach *= 4) {
        const std::vector<qsizetype>& stops = stopsAround(position, true, reach);
        const auto next = std::upper_bound(stops.begin(), stops.end(), position);
        if (next != stops.end())
            return *next;
    }
}

qsizetype MemoEditor::previousCursorPosition(qsizetype position) const
{
    if (position <= 0)
        return 0;
    if (m_text[position - 1] == u'\n' ||
        (isPlain(m_text[position - 1]) && (position == 1 || isPlain(m_text[position - 2]))))
        return position - 1;
    const std::vector<qsizetype>& stops = stopsAround(position, false, kWindow);
    return *(std::lower_bound(stops.begin(), stops.end(), position) - 1);
}

qsizetype MemoEditor::wordMove(qsizetype position, bool forward) const
{
    // Qt's editors move by words as their layout says; that is asked of a
    // layout of the window around the caret, and of a wider one when the
    // move runs to its edge. Across a line break the move is one step, as
    // there.
    const qsizetype line = lineOf(position);
    const qsizetype start = lineStart(line);
    const qsizetype end = lineEnd(line);
    if (forward && position >= end)
        return qMin(position + 1, m_text.size());
    if (!forward && position <= start)
        return qMax(position - 1, qsizetype(0));
    for (qsizetype reach = kWindow;; reach *= 4) {
        const qsizetype from = forward ? windowStart(position) : windowStart(qMax(start, position - reach));
        const qsizetype to = forward ? qMin(end, position + reach) : position;
        const QTextLayout layout(m_text.sliced(from, to - from));
        const auto offset = static_cast<int>(position - from);
        const qsizetype found =
            from + (forward ? layout.nextCursorPosition(offset, QTextLayout::SkipWords)
                            : layout.previousCursorPosition(offset, QTextLayout::SkipWords));
        if (forward ? found < to || to == end : found > from || from == start)
            return found;
    }
}

qsizetype MemoEditor::nextWordStart(qsizetype position) const
{
    return wordMove(position, true);
}

qsizetype MemoEditor::previousWordStart(qsizetype position) const
{
    return wordMove(position, false);
}

bool MemoEditor::endsWordAt(qsizetype position) const
{
    // Whether the character before `position` is a space or punctuation to
    // Qt's word moves: a word move from it over a letter after it stops
    // between the two.
    const qsizetype from = characterStartBefore(m_text, position);
    const QString probe = m_text.sliced(from, position - from) + u'a';
    return QTextLayout(probe).nextCursorPosition(0, QTextLayout::SkipWords) == position - from;
}

qsizetype MemoEditor::wordStart(qsizetype position) const
{
    // As Qt's editors take the word under the caret: from inside or at the
    // start of a word, back to its start; at the line's end, only over a
    // word that ends there.
    const qsizetype line = lineOf(position);
    if (position == lineStart(line))
        return position;
    if (position == lineEnd(line))
        return endsWordAt(position) ? position : wordMove(position, false);
    return wordMove(position + 1, false);
}

qsizetype MemoEditor::wordEnd(qsizetype position) const
{
    // A word move without the spaces after the word.
    const qsizetype end = lineEnd(lineOf(position));
    if (position >= end)
        return position;
    qsizetype found = wordMove(position, true);
    while (found > position && QChar::isSpace(m_text[found - 1].unicode()))
        --found;
    return found;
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
        position = m_text.size();
    else
        position = positionAtX(target, goal);
    setCursorPosition(position, keepAnchor);
    m_goalX = goal;
    return qBound(qsizetype(0), target, lineCount() - 1) - line;
}

// --- Measuring ---------------------------------------------------------------

void MemoEditor::resetMetrics()
{
    m_drawFont = font();
    // Each character is as wide as the font says, alone: what is drawn is
    // then where the caret and the clicks find it.
    m_drawFont.setKerning(false);
    const QFontMetricsF metrics(m_drawFont);
    m_lineHeight = qCeil(metrics.height());
    m_ascent = metrics.ascent();
    m_tabWidth = 80;
    m_advances.assign(kBmpSize, -1.0F);
    m_checkpoints.clear();
    ++m_revision;
    measureLines(0, lineCount() - 1);
    if (m_preedit)
        layoutPreedit();
    updateScrollBars();
    viewport()->update();
    updateMicroFocus();
}

qreal MemoEditor::advance(char32_t character, qreal x) const
{
    if (character == u'\t')
        return (std::floor(x / m_tabWidth) + 1) * m_tabWidth - x;
    if (character < kBmpSize) {
        float& width = m_advances[character];
        if (width < 0) {
            // A format character (U+FEFF, the soft hyphen, the isolates) is
            // drawn with no room, as the shaper takes it; the QChar overload
            // would give its glyph's advance, and the caret would stand off
            // the letters drawn after it.
            const QFontMetricsF metrics(m_drawFont);
            width = static_cast<float>(QChar::category(character) == QChar::Other_Format
                                           ? metrics.horizontalAdvance(QString(QChar(character)))
                                           : metrics.horizontalAdvance(QChar(character)));
        }
        return width;
    }
    return QFontMetricsF(m_drawFont).horizontalAdvance(QString::fromUcs4(&character, 1));
}

qreal MemoEditor::measureLine(qsizetype line) const
{
    const qsizetype start = lineStart(line);
    const qsizetype end = lineEnd(line);
    const QStringView text = QStringView(m_text).first(end);
    const bool isLong = end - start > kStride;
    std::vector<Checkpoint> checkpoints;
    qsizetype nextCheckpoint = start;
    qreal x = 0;
    for (qsizetype i = start; i < end; ++i) {
        const char32_t character = codePointAt(text, i);
        // At a letter's start only, never on a mark or half a pair.
        if (isLong && i >= nextCheckpoint && !QChar::isLowSurrogate(character) && !isMark(character)) {
            checkpoints.push_back({i - start, x});
            nextCheckpoint = i + kStride;
        }
        x += advance(character, x);
        i += character > 0xFFFF ? 1 : 0;
    }
    if (isLong)
        m_checkpoints[line] = std::move(checkpoints);
    else
        m_checkpoints.erase(line);
    return x;
}

MemoEditor::Checkpoint MemoEditor::checkpointBefore(qsizetype line, qsizetype offset, qreal x) const
{
    if (lineEnd(line) - lineStart(line) <= kStride)
        return {0, 0};
    auto found = m_checkpoints.find(line);
    if (found == m_checkpoints.end()) {
        measureLine(line);
        found = m_checkpoints.find(line);
    }
    const std::vector<Checkpoint>& checkpoints = found->second;
    const auto after =
        std::partition_point(checkpoints.begin(), checkpoints.end(),
                             [&](const Checkpoint& point) { return point.offset <= offset && point.x <= x; });
    return after == checkpoints.begin() ? Checkpoint{0, 0} : *(after - 1);
}

void MemoEditor::measureLines(qsizetype first, qsizetype last)
{
    for (qsizetype line = first; line <= last; ++line)
        m_lineWidths[static_cast<std::size_t>(line)] = measureLine(line);
    updateWidest();
}

void MemoEditor::updateWidest()
{
    m_widest = m_lineWidths.empty() ? 0 : *std::max_element(m_lineWidths.begin(), m_lineWidths.end());
}

qreal MemoEditor::widthOf(QStringView text, qreal x) const
{
    qreal width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t character = codePointAt(text, i);
        width += advance(character, x + width);
        i += character > 0xFFFF ? 1 : 0;
    }
    return width;
}

qreal MemoEditor::xOf(qsizetype position) const
{
    const qsizetype line = lineOf(position);
    const qsizetype start = lineStart(line);
    const Checkpoint from = checkpointBefore(line, position - start, std::numeric_limits<qreal>::max());
    const qsizetype walkFrom = start + from.offset;
    return from.x + widthOf(QStringView(m_text).sliced(walkFrom, position - walkFrom), from.x);
}

qsizetype MemoEditor::positionAtX(qsizetype line, qreal x) const
{
    const qsizetype end = lineEnd(line);
    const Checkpoint from = checkpointBefore(line, std::numeric_limits<qsizetype>::max(), x);
    qsizetype position = lineStart(line) + from.offset;
    qreal left = from.x;
    while (position < end) {
        const qsizetype next = qMin(nextCursorPosition(position), end);
        const qreal right = left + widthOf(QStringView(m_text).sliced(position, next - position), left);
        if (x < (left + right) / 2)
            return position;
        left = right;
        position = next;
    }
    return end;
}

// --- Geometry ----------------------------------------------------------------

int MemoEditor::visibleLines() const
{
    return qMax(1, static_cast<int>((viewport()->height() - kMargin) / m_lineHeight));
}

void MemoEditor::updateScrollBars()
{
    const int visible = visibleLines();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(qMax(qsizetype(0), lineCount() - visible)));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    // The preedit widens the caret's line while it is shown.
    const qreal widest =
        m_preedit ? qMax(m_widest, m_lineWidths[static_cast<std::size_t>(lineOf(m_cursor))] + preeditWidth())
                  : m_widest;
    const qreal content = widest + 2 * kMargin + kCaretWidth;
    const qreal limit = std::numeric_limits<int>::max() / 2;
    horizontal->setRange(0, qMax(0, static_cast<int>(std::ceil(qMin(content, limit))) - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(qMax(1, static_cast<int>(m_lineHeight)));
}

QRect MemoEditor::rectAt(qsizetype position) const
{
    position = qBound(qsizetype(0), position, m_text.size());
    const qsizetype line = lineOf(position);
    const int x = qRound(kMargin - horizontalScrollBar()->value() + xOf(position));
    const int y = static_cast<int>(kMargin + (line - verticalScrollBar()->value()) * m_lineHeight);
    return {x, y, kCaretWidth, static_cast<int>(m_lineHeight)};
}

QRect MemoEditor::cursorRect() const
{
    QRect rect = rectAt(m_cursor);
    if (m_preedit)
        rect.moveLeft(qRound(kMargin - horizontalScrollBar()->value() + xOf(m_cursor) + preeditCaretX()));
    return rect;
}

qsizetype MemoEditor::positionAt(QPoint point) const
{
    const qreal row = std::floor((point.y() - kMargin) / m_lineHeight);
    const qsizetype line =
        qBound(qsizetype(0), verticalScrollBar()->value() + static_cast<qsizetype>(row), lineCount() - 1);
    return positionAtX(line, point.x() - kMargin + horizontalScrollBar()->value());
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
    const int room = viewport()->width() - 2 * kMargin - kCaretWidth;
    if (x < horizontal->value())
        horizontal->setValue(static_cast<int>(std::floor(x)));
    else if (x > horizontal->value() + room)
        horizontal->setValue(static_cast<int>(std::ceil(x)) - room);
}

void MemoEditor::scrollContentsBy(int, int)
{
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
    painter.setFont(m_drawFont);
    const QPalette& colors = palette();
    const QRect area = event->rect();
    const qreal left = kMargin - horizontalScrollBar()->value();
    const qsizetype firstLine = verticalScrollBar()->value();
    const qsizetype selectionFrom = selectionStart();
    const qsizetype selectionTo = selectionEnd();
    const char16_t* text = reinterpret_cast<const char16_t*>(m_text.utf16());
    // The preedit stands at the caret: what follows it in the line is drawn
    // that much further right.
    const qsizetype preeditLine = m_preedit ? lineOf(m_cursor) : -1;
    const qreal preeditShift = preeditWidth();

    for (qsizetype line = firstLine; line < lineCount(); ++line) {
        const qreal top = kMargin + (line - firstLine) * m_lineHeight;
        if (top >= area.bottom() + 1)
            break;
        if (top + m_lineHeight <= area.top())
            continue;
        const qsizetype end = lineEnd(line);
        const qsizetype preeditAt = line == preeditLine ? m_cursor : end + 1;
        const auto shiftAt = [&](qsizetype position) { return position >= preeditAt ? preeditShift : 0; };
        const Checkpoint from =
            checkpointBefore(line, std::numeric_limits<qsizetype>::max(),
                             area.left() - left - (line == preeditLine ? preeditShift : 0));
        qsizetype position = lineStart(line) + from.offset;
        qreal x = from.x;
        // Past what lies left of the area, a whole letter with its marks at
        // a time, so that a mark is always drawn with its letter.
        auto spanWidth = [this](qsizetype from, qsizetype to, qreal at) {
            return widthOf(QStringView(m_text).sliced(from, to - from), at);
        };
        while (position < end) {
            const qsizetype next = qMin(nextCursorPosition(position), end);
            const qreal width = spanWidth(position, next, x);
            if (left + x + shiftAt(position) + width > area.left())
                break;
            x += width;
            position = next;
        }
        // Then runs of letters of one kind (selected or not, no tab inside,
        // not across the preedit), each drawn in one go, until the area's
        // right edge.
        while (position < end && left + x + shiftAt(position) <= area.right() + 1) {
            const qreal shift = shiftAt(position);
            const bool selected = position >= selectionFrom && position < selectionTo;
            qsizetype runEnd = position;
            qreal runWidth = 0;
            if (text[position] == u'\t') {
                runEnd = position + 1;
                runWidth = advance(u'\t', x);
            } else {
                while (runEnd < end && text[runEnd] != u'\t' && (runEnd != preeditAt || runEnd == position) &&
                       (runEnd >= selectionFrom && runEnd < selectionTo) == selected &&
                       left + x + shift + runWidth <= area.right() + 1) {
                    const qsizetype next = qMin(nextCursorPosition(runEnd), end);
                    runWidth += spanWidth(runEnd, next, x + runWidth);
                    runEnd = next;
                }
            }
            const QRectF box(left + x + shift, top, runWidth, m_lineHeight);
            if (selected)
                painter.fillRect(box, colors.brush(QPalette::Highlight));
            if (text[position] != u'\t') {
                painter.setPen(colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
                painter.drawText(QPointF(left + x + shift, top + m_ascent),
                                 QString(reinterpret_cast<const QChar*>(text + position), runEnd - position));
            }
            x += runWidth;
            position = runEnd;
        }
    }
    if (m_preedit && preeditLine >= firstLine) {
        painter.setPen(colors.color(QPalette::Text));
        m_preedit->draw(&painter,
                        QPointF(left + xOf(m_cursor), kMargin + (preeditLine - firstLine) * m_lineHeight));
    }
    if (hasFocus() && m_caretShown && !m_readOnly && (!m_preedit || m_preeditCaretShown))
        painter.fillRect(cursorRect(), colors.color(QPalette::Text));
}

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
    for (const Move& move : moves) {
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.move))
            continue;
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
            setCursorPosition(m_text.size(), select);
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
        from = m_cursor > 0 ? characterStartBefore(m_text, m_cursor) : 0;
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
        to = qMin(lineEnd(line) + 1, m_text.size());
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
    const qsizetype from = qBound(qsizetype(0), m_cursor + event.replacementStart(), m_text.size());
    const qsizetype to = qBound(from, from + event.replacementLength(), m_text.size());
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
    m_preedit = std::make_unique<QTextLayout>(preedit, m_drawFont);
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
    m_preedit->setFont(m_drawFont);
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
    if (from > lineStart(line) && m_text[from].isLowSurrogate())
        --from;
    if (to < lineEnd(line) && m_text[to].isLowSurrogate())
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
        return m_drawFont;
    case Qt::ImCursorPosition:
        return static_cast<int>(m_cursor - from);
    case Qt::ImAnchorPosition:
        return static_cast<int>(qBound(from, m_anchor, to) - from);
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(m_cursor);
    case Qt::ImSurroundingText:
        return m_text.mid(from, to - from);
    case Qt::ImTextBeforeCursor:
        return m_text.mid(from, m_cursor - from);
    case Qt::ImTextAfterCursor:
        return m_text.mid(m_cursor, to - m_cursor);
    case Qt::ImCurrentSelection: {
        // Only what of it lies in the text shown: a whole selected text of
        // megabytes would be copied at every move.
        const qsizetype start = qBound(from, selectionStart(), to);
        return m_text.mid(start, qBound(from, selectionEnd(), to) - start);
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
        QGuiApplication::inputMethod()->commit();
        dropPreedit(false);
    }
    m_lastEdit = Edit::None;
    m_goalX = -1;
    const qsizetype position = positionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_wordAnchorStart = m_wordAnchorEnd = -1;
        m_selecting = true;
        // A third click soon after a double click takes the whole line.
        if (m_doubleClicked.isValid() &&
            m_doubleClicked.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
            m_doubleClicked.invalidate();
            const qsizetype line = lineOf(position);
            setSelection(lineStart(line), qMin(lineEnd(line) + 1, m_text.size()));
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
    if (viewport()->rect().contains(m_dragPoint))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(50, this);
    dragTo(m_dragPoint);
}

void MemoEditor::dragTo(QPoint point)
{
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
    m_selecting = true;
    m_doubleClicked.start();
    setSelection(start, end);
}

void MemoEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const auto add = [&](const char* text, QKeySequence::StandardKey key, const char* name, bool enabled,
                         auto&& handler) {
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
    add("Select All", QKeySequence::SelectAll, "select-all", !m_text.isEmpty(), [this] { selectAll(); });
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
    setCursorPosition(positionAt(event->position().toPoint()));
    insertFromMimeData(event->mimeData());
    setFocus();
}

} // namespace quilmo::platform
