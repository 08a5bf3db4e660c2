// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoStops.h"

#include "MemoText.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace quilmo::platform {

namespace {

// Caret stops and words are found in a window of about this many units
// around the caret, never in the whole line: Qt's rules for them need only
// the neighbourhood, and a keystroke in a line of megabytes stays as cheap
// as in a short one.
constexpr qsizetype kWindow = 1024;

// Below U+0300 no character is a mark, a joiner, a regional indicator or a
// Prepend character: between two of them there is always a caret stop.
bool isPlain(QChar unit)
{
    return unit.unicode() < 0x300;
}

} // namespace

MemoStops::MemoStops(const MemoText& text) : m_doc(text) {}

const QString& MemoStops::text() const
{
    return m_doc.text();
}

bool MemoStops::isWindowEdge(qsizetype at) const
{
    // Between two letters of one script: no cluster (emoji sequence, flag
    // pair, letter with marks, Indic syllable) spans such a place, and Qt
    // gives the characters after it the same script in a window starting
    // there as in the whole line, so their stops are the same. (Before a
    // space or an emoji it would not: such a character at a window's start
    // takes the script of what follows it.)
    // Hangul jamo and Thai and Lao SARA AM are letters that join the one
    // before them.
    const QChar before = text()[at - 1];
    const QChar after = text()[at];
    const bool joinsPrevious =
        after.script() == QChar::Script_Hangul || after == QChar(0x0E33) || after == QChar(0x0EB3);
    return before.isLetter() && after.isLetter() && !joinsPrevious && before.script() == after.script() &&
           before.script() > QChar::Script_Common;
}

qsizetype MemoStops::windowStart(qsizetype position) const
{
    // The line's start, or a window's edge at most kWindow units back; with
    // none there, a place that is at least a whole character.
    const qsizetype start = m_doc.lineStart(m_doc.lineOf(position));
    const qsizetype limit = qMax(start, position - kWindow);
    for (qsizetype at = position; at > limit; --at) {
        if (isWindowEdge(at))
            return at;
    }
    return limit > start && text()[limit].isLowSurrogate() ? limit - 1 : limit;
}

qsizetype MemoStops::windowEnd(qsizetype position) const
{
    const qsizetype end = m_doc.lineEnd(m_doc.lineOf(position));
    const qsizetype limit = qMin(end, position + kWindow);
    for (qsizetype at = position; at < limit; ++at) {
        if (isWindowEdge(at))
            return at;
    }
    return limit < end && text()[limit].isLowSurrogate() ? limit - 1 : limit;
}

const std::vector<qsizetype>& MemoStops::stopsAround(qsizetype position, bool forward, qsizetype reach) const
{
    // Walks through a line (painting, hit-testing) ask stop after stop: one
    // window serves them until the walk leaves it. Its start is a true
    // stop; its end is one when the line or a window's edge is there.
    StopWindow& window = m_stopWindow;
    const bool holds = window.revision == m_doc.revision() && window.from <= position &&
                       (forward ? !window.stops.empty() && window.stops.back() > position
                                : window.from < position && position <= window.to);
    if (holds)
        return window.stops;
    const qsizetype end = m_doc.lineEnd(m_doc.lineOf(position));
    window.revision = m_doc.revision();
    window.from = windowStart(forward ? position : position - 1);
    window.to = windowEnd(qMin(end, position + reach));
    window.stops.clear();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text().constData() + window.from,
                               window.to - window.from);
    for (qsizetype stop = 0; stop >= 0; stop = finder.toNextBoundary())
        window.stops.push_back(window.from + stop);
    if (window.to != end && !isWindowEdge(window.to))
        window.stops.pop_back();
    return window.stops;
}

qsizetype MemoStops::nextCursorPosition(qsizetype position) const
{
    const qsizetype size = text().size();
    if (position >= size)
        return size;
    if (text()[position] == u'\n' ||
        (isPlain(text()[position]) && (position + 1 == size || isPlain(text()[position + 1]))))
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

qsizetype MemoStops::previousCursorPosition(qsizetype position) const
{
    if (position <= 0)
        return 0;
    if (text()[position - 1] == u'\n' ||
        (isPlain(text()[position - 1]) && (position == 1 || isPlain(text()[position - 2]))))
        return position - 1;
    const std::vector<qsizetype>& stops = stopsAround(position, false, kWindow);
    return *(std::lower_bound(stops.begin(), stops.end(), position) - 1);
}

qsizetype MemoStops::wordMove(qsizetype position, bool forward) const
{
    // Qt's editors move by words as their layout says; that is asked of a
    // layout of the window around the caret, and of a wider one when the
    // move runs to its edge. Across a line break the move is one step, as
    // there.
    const qsizetype line = m_doc.lineOf(position);
    const qsizetype start = m_doc.lineStart(line);
    const qsizetype end = m_doc.lineEnd(line);
    if (forward && position >= end)
        return qMin(position + 1, text().size());
    if (!forward && position <= start)
        return qMax(position - 1, qsizetype(0));
    for (qsizetype reach = kWindow;; reach *= 4) {
        const qsizetype from = forward ? windowStart(position) : windowStart(qMax(start, position - reach));
        const qsizetype to = forward ? qMin(end, position + reach) : position;
        const QTextLayout layout(text().sliced(from, to - from));
        const auto offset = static_cast<int>(position - from);
        const qsizetype found =
            from + (forward ? layout.nextCursorPosition(offset, QTextLayout::SkipWords)
                            : layout.previousCursorPosition(offset, QTextLayout::SkipWords));
        if (forward ? found < to || to == end : found > from || from == start)
            return found;
    }
}

qsizetype MemoStops::nextWordStart(qsizetype position) const
{
    return wordMove(position, true);
}

qsizetype MemoStops::previousWordStart(qsizetype position) const
{
    return wordMove(position, false);
}

bool MemoStops::endsWordAt(qsizetype position) const
{
    // Whether the character before `position` is a space or punctuation to
    // Qt's word moves: a word move from it over a letter after it stops
    // between the two.
    const qsizetype from = characterStartBefore(text(), position);
    const QString probe = text().sliced(from, position - from) + u'a';
    return QTextLayout(probe).nextCursorPosition(0, QTextLayout::SkipWords) == position - from;
}

qsizetype MemoStops::wordStart(qsizetype position) const
{
    // As Qt's editors take the word under the caret: from inside or at the
    // start of a word, back to its start; at the line's end, only over a
    // word that ends there.
    const qsizetype line = m_doc.lineOf(position);
    if (position == m_doc.lineStart(line))
        return position;
    if (position == m_doc.lineEnd(line))
        return endsWordAt(position) ? position : wordMove(position, false);
    return wordMove(position + 1, false);
}

qsizetype MemoStops::wordEnd(qsizetype position) const
{
    // A word move without the spaces after the word.
    const qsizetype end = m_doc.lineEnd(m_doc.lineOf(position));
    if (position >= end)
        return position;
    qsizetype found = wordMove(position, true);
    while (found > position && QChar::isSpace(text()[found - 1].unicode()))
        --found;
    return found;
}

} // namespace quilmo::platform
