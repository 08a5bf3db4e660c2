// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoAccessible.h"

#include "MemoEditor.h"

#include <QAccessible>
#include <QTextBoundaryFinder>

namespace quilmo::platform {

namespace {

// Boundaries are looked for in a window of about this many units each side
// of the offset; a wider one when what is looked for runs to its edge.
constexpr qsizetype kWindow = 1024;

QAccessibleInterface* memoAccessible(const QString&, QObject* object)
{
    if (auto* editor = qobject_cast<MemoEditor*>(object))
        return new MemoAccessible(editor);
    return nullptr;
}

bool isItemEdge(const QTextBoundaryFinder& finder)
{
    return (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) !=
           0;
}

bool isWindowEdge(QStringView text, qsizetype at)
{
    // Between two letters of an alphabet (or two ideographs, or two digits)
    // no cluster, word or sentence ends, and the rules for what follows
    // look no further back: the boundaries after such a place are the same
    // in a window starting there as in the whole text, and those before it
    // the same in a window ending there.
    const QChar before = text[at - 1];
    const QChar after = text[at];
    if (before.isDigit() && after.isDigit() && before.unicode() < 0x80 && after.unicode() < 0x80)
        return true;
    // Nor does anything join a space to a letter after it: scripts with no
    // such pairs of letters (Thai) have their words found from one space on.
    if (before == u' ' && after.isLetter())
        return true;
    const QChar::Script script = before.script();
    const bool alphabet = script == QChar::Script_Latin || script == QChar::Script_Greek ||
                          script == QChar::Script_Cyrillic || script == QChar::Script_Han;
    return alphabet && before.isLetter() && after.isLetter() && after.script() == script;
}

qsizetype windowStart(QStringView text, qsizetype position, qsizetype reach)
{
    qsizetype at = position - reach;
    while (at > 0 && !isWindowEdge(text, at))
        --at;
    return qMax(at, qsizetype(0));
}

qsizetype windowEnd(QStringView text, qsizetype position, qsizetype reach)
{
    const qsizetype length = text.size();
    qsizetype at = position + reach;
    while (at < length && !isWindowEdge(text, at))
        ++at;
    return qMin(at, length);
}

} // namespace

MemoAccessible::MemoAccessible(MemoEditor* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

void MemoAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(memoAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

MemoEditor* MemoAccessible::editor() const
{
    return static_cast<MemoEditor*>(widget());
}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !editor()->isReadOnly();
    state.readOnly = editor()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

QString MemoAccessible::text(QAccessible::Text kind) const
{
    return kind == QAccessible::Value ? editor()->text() : QAccessibleWidget::text(kind);
}

void MemoAccessible::selection(int index, int* start, int* end) const
{
    *start = *end = 0;
    if (index == 0 && editor()->hasSelection()) {
        *start = static_cast<int>(editor()->selectionStart());
        *end = static_cast<int>(editor()->selectionEnd());
    }
}

int MemoAccessible::selectionCount() const
{
    return editor()->hasSelection() ? 1 : 0;
}

void MemoAccessible::addSelection(int start, int end)
{
    editor()->setSelection(start, end);
}

void MemoAccessible::removeSelection(int)
{
    editor()->setCursorPosition(editor()->cursorPosition());
}

void MemoAccessible::setSelection(int, int start, int end)
{
    editor()->setSelection(start, end);
}

int MemoAccessible::cursorPosition() const
{
    return static_cast<int>(editor()->cursorPosition());
}

void MemoAccessible::setCursorPosition(int position)
{
    editor()->setCursorPosition(position);
}

QString MemoAccessible::text(int start, int end) const
{
    return editor()->text().mid(start, end - start);
}

int MemoAccessible::characterCount() const
{
    return static_cast<int>(editor()->length());
}

QRect MemoAccessible::characterRect(int offset) const
{
    const QRect rect = editor()->rectAt(offset);
    const QRect next = editor()->rectAt(offset + 1);
    const int width = next.top() == rect.top() ? qMax(1, next.left() - rect.left()) : rect.width();
    return {editor()->viewport()->mapToGlobal(rect.topLeft()), QSize(width, rect.height())};
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const
{
    return static_cast<int>(editor()->positionAt(editor()->viewport()->mapFromGlobal(point)));
}

void MemoAccessible::scrollToSubstring(int start, int)
{
    editor()->setCursorPosition(start);
    editor()->ensureCursorVisible();
}

QString MemoAccessible::attributes(int, int* start, int* end) const
{
    *start = 0;
    *end = characterCount();
    return {};
}

void MemoAccessible::deleteText(int start, int end)
{
    replaceText(start, end, QString());
}

void MemoAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void MemoAccessible::replaceText(int start, int end, const QString& text)
{
    if (editor()->isReadOnly())
        return;
    editor()->setSelection(start, end);
    editor()->insertText(text);
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const
{
    return textAround(Side::Before, offset, type, start, end);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                        int* end) const
{
    return textAround(Side::After, offset, type, start, end);
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                     int* end) const
{
    return textAround(Side::At, offset, type, start, end);
}

QString MemoAccessible::textAround(Side side, int offset, QAccessible::TextBoundaryType type, int* start,
                                   int* end) const
{
    // The searches are those of Qt's own answer on the whole text, made in
    // a window of it; where one reaches an edge of the window that is not
    // an end of the text, the window was too small. (Qt's answer for the
    // word or sentence at the very end of a text never comes: its search
    // runs on past the end, nor for one at the start of a text that starts
    // with no word: its search runs on past the start. Here the first is
    // nothing, as for a character, and the second what runs from the start.)
    const QString text = editor()->text();
    const qsizetype length = text.size();
    *start = *end = -1;
    if (offset == -1)
        offset = static_cast<int>(length);
    const bool inRange = side == Side::Before  ? offset > 0 && offset <= length
                         : side == Side::After ? offset >= 0 && offset < length
                                               : offset >= 0 && offset <= length;
    if (length == 0 || !inRange)
        return {};

    QTextBoundaryFinder::BoundaryType finderType = QTextBoundaryFinder::Grapheme;
    switch (type) {
    case QAccessible::CharBoundary:
        if (side == Side::At && offset == length)
            return {};
        break;
    case QAccessible::WordBoundary:
        finderType = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        finderType = QTextBoundaryFinder::Sentence;
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return lineAround(side, offset, start, end);
    case QAccessible::NoBoundary:
        if (side != Side::At)
            return {};
        *start = 0;
        *end = static_cast<int>(length);
        return text;
    }

    for (qsizetype reach = kWindow;; reach *= 4) {
        const qsizetype from = windowStart(text, offset, reach);
        const qsizetype to = windowEnd(text, offset, reach);
        const qsizetype size = to - from;
        QTextBoundaryFinder finder(finderType, QStringView(text).sliced(from, size));
        bool fits = true;
        // A search backwards stops at 0 or, past it, at -1; one forwards at
        // the window's size or, past it, at -1.
        const auto reachedBack = [&] {
            if (finder.position() <= 0 && from > 0)
                fits = false;
            return finder.position();
        };
        const auto reachedForward = [&] {
            if ((finder.position() < 0 || finder.position() >= size) && to < length)
                fits = false;
            return finder.position();
        };
        qsizetype first = -1;
        qsizetype second = -1;
        finder.setPosition(offset - from);
        if (side == Side::After) {
            for (;;) {
                const qsizetype next = finder.toNextBoundary();
                if (isItemEdge(finder) || next < 0 || next >= size)
                    break;
            }
            first = reachedForward();
            for (;;) {
                const qsizetype next = finder.toNextBoundary();
                if (isItemEdge(finder) || next < 0 || next >= size)
                    break;
            }
            second = reachedForward();
        } else {
            do {
                if (isItemEdge(finder))
                    break;
            } while (finder.toPreviousBoundary() > 0);
            first = reachedBack();
            if (side == Side::At && first < 0)
                finder.setPosition(first = 0);
            if (side == Side::Before) {
                while (finder.toPreviousBoundary() > 0) {
                    if (isItemEdge(finder))
                        break;
                }
                second = reachedBack();
            } else if (first < size) {
                for (qsizetype next = finder.toNextBoundary(); next >= 0 && next < size;
                     next = finder.toNextBoundary()) {
                    if (isItemEdge(finder))
                        break;
                }
                second = reachedForward();
            } else if (to == length) {
                return {};
            } else {
                fits = false;
            }
        }
        if (!fits)
            continue;

        qsizetype startAt = side == Side::Before ? second : first;
        qsizetype endAt = side == Side::Before ? first : second;
        if (side == Side::After && (startAt < 0 || endAt < 0 || startAt == endAt))
            return {};
        // Qt's answer keeps -1 for a start before the text; the text is
        // then what lies between the text's start and the end.
        startAt = startAt < 0 ? -1 : from + startAt;
        endAt = endAt < 0 ? -1 : from + endAt;
        *start = static_cast<int>(startAt);
        *end = static_cast<int>(endAt);
        return text.mid(startAt, endAt - startAt);
    }
}

QString MemoAccessible::lineAround(Side side, qsizetype offset, int* start, int* end) const
{
    // As Qt's own answer: a line runs from its start to its line break
    // included; the line before or after is that of the line break before
    // or after the offset. The line breaks are found in the box's table of
    // lines, never by searching the text.
    const QString text = editor()->text();
    const qsizetype length = text.size();
    const auto breakAtOrAfter = [&](qsizetype at) {
        const qsizetype lineEnd = editor()->lineEndAt(at);
        return lineEnd < length ? lineEnd : qsizetype(-1);
    };
    const auto breakAtOrBefore = [&](qsizetype at) {
        return text[at] == u'\n' ? at : editor()->lineStartAt(at) - 1;
    };
    if (side == Side::After) {
        offset = breakAtOrAfter(qMin(offset, length - 1));
        if (offset < 0)
            return {};
        ++offset;
    } else if (side == Side::Before) {
        offset = breakAtOrBefore(qMax(offset - 1, qsizetype(0)));
        if (offset < 0)
            return {};
    }
    const qsizetype startAt = offset > 0 ? breakAtOrBefore(offset - 1) + 1 : 0;
    qsizetype endAt = breakAtOrAfter(qMin(offset, length - 1)) + 1;
    if (endAt <= 0 || endAt > length)
        endAt = length;
    *start = static_cast<int>(startAt);
    *end = static_cast<int>(endAt);
    return text.mid(startAt, endAt - startAt);
}

} // namespace quilmo::platform
