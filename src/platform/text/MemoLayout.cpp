// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoLayout.h"

#include "MemoStops.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace quilmo::platform {

namespace {

// A line up to this long is one piece; longer ones are cut about every
// kPieceTarget units, never further apart than kPieceMax.
constexpr qsizetype kPieceMax = 2048;
constexpr qsizetype kPieceTarget = 1024;
// Laid-out pieces kept: those of a screenful of lines and the caret's.
constexpr std::size_t kCacheSize = 96;
// How much text a measure of many lines lays out at once; beyond it the
// pieces keep their letters' advances until they are shown.
constexpr qsizetype kShapingBudget = 64 * 1024;
constexpr int kBmpSize = 0x10000;

// Whether a UTF-16 unit is drawn letter by letter, its advance alone where
// it stands: no shaping, no right-to-left direction, no joining, not part
// of an emoji sequence. Marks are simple only where they were before
// (the combining diacritics over Latin letters); everything unsure is not.
bool isSimple(char16_t unit)
{
    if (unit < 0x0483)
        return true;
    if (unit < 0x0590)
        return unit >= 0x048A;
    if (unit >= 0x1E00 && unit < 0x2000)
        return true;
    if (unit >= 0x2000 && unit < 0x2300)
        return !(unit >= 0x200B && unit <= 0x200F) && !(unit >= 0x2028 && unit <= 0x202F) &&
               !(unit >= 0x2060 && unit <= 0x206F) && !(unit >= 0x20D0 && unit <= 0x20FF);
    if (unit >= 0x2400 && unit < 0x2600)
        return true;
    if (unit >= 0x2E80 && unit < 0xA000)
        return !(unit >= 0x302A && unit <= 0x302F) && unit != 0x3099 && unit != 0x309A;
    if (unit >= 0xAC00 && unit < 0xD7A4)
        return true;
    if (unit >= 0xF900 && unit < 0xFB00)
        return true;
    return unit == 0xFEFF || (unit >= 0xFF01 && unit < 0xFFEF);
}

bool isSimpleText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar unit) { return isSimple(unit.unicode()); });
}

bool isRightToLeft(QChar::Direction direction)
{
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// As Qt lays out a paragraph: in the direction of its first letter with
// one, outside isolates.
bool startsRightToLeft(QStringView text)
{
    return text.isRightToLeft();
}

// Whether a long line may be cut before `at`: after a space between two
// letters that take the line's direction, the pieces on each side are
// reordered and shaped as the whole line would be.
bool isGoodCut(QStringView text, qsizetype at, bool rightToLeft)
{
    if (at < 2 || at >= text.size() || text[at - 1] != u' ')
        return false;
    const auto takesLineDirection = [&](qsizetype i) {
        if (!text[i].isLetter() || text[i].isSurrogate())
            return false;
        const QChar::Direction direction = text[i].direction();
        return rightToLeft ? isRightToLeft(direction) : direction == QChar::DirL && text[i].unicode() < 0x300;
    };
    return takesLineDirection(at - 2) && takesLineDirection(at);
}

// A place between two characters that no cluster spans, for a line with no
// better one.
bool isPlainCut(QStringView text, qsizetype at)
{
    return text[at - 1].unicode() < 0x300 && text[at].unicode() < 0x300;
}

} // namespace

MemoLayout::MemoLayout(const MemoText& text, const MemoStops& stops) : m_doc(text), m_stops(stops) {}

MemoLayout::~MemoLayout() = default;

void MemoLayout::setFont(const QFont& font)
{
    m_font = font;
    // Each simple character is as wide as the font says, alone: what is
    // drawn is then where the caret and the clicks find it.
    m_font.setKerning(false);
    const QFontMetricsF metrics(m_font);
    m_lineHeight = qCeil(metrics.height());
    m_ascent = metrics.ascent();
    m_tabWidth = 80;
    m_advances.assign(kBmpSize, -1.0F);
    m_wideAdvances.clear();
    reset();
}

void MemoLayout::reset()
{
    m_cache.clear();
    m_composed = {};
    m_lines.clear();
    m_lines.resize(static_cast<std::size_t>(m_doc.lineCount()));
    m_widths.assign(static_cast<std::size_t>(m_doc.lineCount()), 0.0);
    qsizetype budget = kShapingBudget;
    for (qsizetype line = 0; line < m_doc.lineCount(); ++line)
        measureLine(line, budget);
    m_widestKnown = false;
}

void MemoLayout::replaced(const MemoText::Change& change, qsizetype from, qsizetype removed,
                          qsizetype inserted)
{
    const auto first = static_cast<std::ptrdiff_t>(change.firstLine + 1);
    const auto last = static_cast<std::ptrdiff_t>(change.lastLine + 1);
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + last);
    m_widths.erase(m_widths.begin() + first, m_widths.begin() + last);
    std::vector<std::unique_ptr<Line>> added(static_cast<std::size_t>(change.addedLines));
    m_lines.insert(m_lines.begin() + first, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    m_widths.insert(m_widths.begin() + first, added.size(), 0.0);
    m_widestKnown = false;
    const qsizetype line = change.firstLine;
    Line* pieces = lineAt(line);
    const QStringView text = m_doc.lineText(line);
    // Within one long line whose direction stays, only the pieces the edit
    // touched are cut and measured again; the rest move.
    if (change.firstLine == change.lastLine && change.addedLines == 0 && pieces != nullptr &&
        pieces->pieces.size() > 1 && text.size() > kPieceMax &&
        startsRightToLeft(text) == pieces->rightToLeft) {
        std::vector<Piece>& list = pieces->pieces;
        const qsizetype offset = from - m_doc.lineStart(line);
        const qsizetype oldEnd = offset + removed;
        const qsizetype delta = inserted - removed;
        const bool rightToLeft = pieces->rightToLeft;
        // The line is cut again from the first piece whose cut could see
        // the edit, until a cut meets an old one past it: the pieces are
        // then those a cut of the whole line would make.
        std::size_t first = 0;
        while (first + 1 < list.size() && list[first + 1].start + kPieceMax + 2 <= offset)
            ++first;
        std::vector<Piece> fresh;
        std::size_t resume = list.size();
        std::size_t old = first;
        for (qsizetype at = list[first].start; at < text.size();) {
            const qsizetype end = cutEnd(text, at, rightToLeft);
            // A piece wholly before the edit, cut as before, keeps its
            // layout.
            while (old < list.size() && list[old].start < at)
                ++old;
            const bool same = old < list.size() && list[old].start == at && end <= offset &&
                              (old + 1 < list.size() ? list[old + 1].start : text.size() - delta) == end;
            fresh.push_back(same ? list[old] : newPiece(text, at, end, rightToLeft));
            at = end;
            if (end >= offset + inserted) {
                const auto meets =
                    std::lower_bound(list.begin(), list.end(), end - delta,
                                     [](const Piece& piece, qsizetype start) { return piece.start < start; });
                // (A piece that reaches the line's end is cut by where the
                // line ends, which the edit may have moved.)
                const bool nearEnd = end + kPieceMax + 2 >= qMin(text.size(), text.size() - delta);
                if (meets != list.end() && meets->start == end - delta && meets->start >= oldEnd &&
                    !nearEnd) {
                    resume = static_cast<std::size_t>(meets - list.begin());
                    break;
                }
            }
        }
        for (std::size_t i = first; i < resume; ++i) {
            const bool kept = std::any_of(fresh.begin(), fresh.end(),
                                          [&](const Piece& piece) { return piece.id == list[i].id; });
            if (!kept)
                m_cache.erase(list[i].id);
        }
        for (std::size_t i = resume; i < list.size(); ++i)
            list[i].start += delta;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(first),
                   list.begin() + static_cast<std::ptrdiff_t>(resume));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
        place(line, first);
        // The pieces cut anew are laid out now, as a fresh measure would.
        qsizetype budget = kShapingBudget;
        layOut(line, first, first + fresh.size(), budget);
        return;
    }
    qsizetype budget = kShapingBudget;
    for (qsizetype i = line; i <= line + change.addedLines; ++i) {
        if (Line* old = lineAt(i)) {
            for (const Piece& piece : old->pieces)
                m_cache.erase(piece.id);
        }
        measureLine(i, budget);
    }
}

qreal MemoLayout::widest() const
{
    if (!m_widestKnown) {
        m_widest = m_widths.empty() ? 0 : *std::max_element(m_widths.begin(), m_widths.end());
        m_widestKnown = true;
    }
    return m_widest;
}

bool MemoLayout::takeWidthsChanged() const
{
    return std::exchange(m_widthsChanged, false);
}

bool MemoLayout::isRightToLeft(qsizetype line) const
{
    const Line* pieces = lineAt(line);
    return pieces != nullptr && pieces->rightToLeft;
}

// --- Measuring ---------------------------------------------------------------

qreal MemoLayout::advance(char32_t character, qreal x) const
{
    if (character == u'\t')
        return (std::floor(x / m_tabWidth) + 1) * m_tabWidth - x;
    if (character < kBmpSize) {
        float& width = m_advances[character];
        if (width < 0) {
            // A format character (U+FEFF, the soft hyphen) is drawn with no
            // room, as the shaper takes it; the QChar overload would give
            // its glyph's advance.
            const QFontMetricsF metrics(m_font);
            width = static_cast<float>(QChar::category(character) == QChar::Other_Format
                                           ? metrics.horizontalAdvance(QString(QChar(character)))
                                           : metrics.horizontalAdvance(QChar(character)));
        }
        return width;
    }
    // Beyond the BMP (emoji, historic scripts) a character's advance is
    // kept once known: a colour emoji's glyph is a picture to decode.
    const auto [known, added] = m_wideAdvances.try_emplace(character, 0.0F);
    if (added)
        known->second =
            static_cast<float>(QFontMetricsF(m_font).horizontalAdvance(QString::fromUcs4(&character, 1)));
    return known->second;
}

qreal MemoLayout::widthOf(QStringView text, qreal x) const
{
    qreal width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t character = codePointAt(text, i);
        width += advance(character, x + width);
        i += character > 0xFFFF ? 1 : 0;
    }
    return width;
}

void MemoLayout::measureLine(qsizetype line, qsizetype& shapingBudget)
{
    const QStringView text = m_doc.lineText(line);
    const auto slot = static_cast<std::size_t>(line);
    const bool rightToLeft = startsRightToLeft(text);
    if (!rightToLeft && text.size() <= kPieceMax && isSimpleText(text)) {
        m_lines[slot].reset();
        m_widths[slot] = widthOf(text, 0);
        return;
    }
    auto pieces = std::make_unique<Line>();
    pieces->rightToLeft = rightToLeft;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype end = cutEnd(text, at, rightToLeft);
        pieces->pieces.push_back(newPiece(text, at, end, rightToLeft));
        at = end;
    }
    const std::size_t count = pieces->pieces.size();
    m_lines[slot] = std::move(pieces);
    place(line, 0);
    // A few lines of other scripts are laid out at once, so that their
    // widths are true from the start; a text of megabytes of them waits.
    layOut(line, 0, count, shapingBudget);
}

void MemoLayout::layOut(qsizetype line, std::size_t first, std::size_t last, qsizetype& budget) const
{
    for (std::size_t i = first; i < last && budget > 0; ++i) {
        if (lineAt(line)->pieces[i].exact)
            continue;
        const Span span = spanOf(line, i);
        budget -= span.end - span.start;
        layoutOf(line, i);
    }
}

qsizetype MemoLayout::cutEnd(QStringView text, qsizetype at, bool rightToLeft)
{
    // A piece ends where the text leaves off, or at the first good place
    // after kPieceTarget units, or at the last space or plain place before
    // kPieceMax. Where it ends depends on the text from `at` on only, so a
    // cut of the line anew meets the old cuts again soon after an edit.
    const qsizetype size = text.size();
    if (size <= kPieceMax)
        return size;
    const qsizetype limit = qMin(size, at + kPieceMax);
    if (limit == size)
        return size;
    for (qsizetype p = at + kPieceTarget; p < limit; ++p) {
        if (isGoodCut(text, p, rightToLeft))
            return p;
    }
    for (qsizetype p = limit; p > at + 1; --p) {
        if (text[p - 1] == u' ' || isPlainCut(text, p))
            return p;
    }
    return text[limit].isLowSurrogate() ? limit - 1 : limit;
}

MemoLayout::Piece MemoLayout::newPiece(QStringView text, qsizetype at, qsizetype end, bool rightToLeft) const
{
    const QStringView piece = text.sliced(at, end - at);
    const bool simple = !rightToLeft && isSimpleText(piece);
    return {at, 0, widthOf(piece, 0), -1, simple ? 0 : ++m_nextId, simple, piece.contains(u'\t')};
}

void MemoLayout::place(qsizetype line, std::size_t first) const
{
    std::vector<Piece>& list = lineAt(line)->pieces;
    const QStringView text = m_doc.lineText(line);
    qreal x = first == 0 ? 0 : list[first - 1].x + list[first - 1].width;
    for (std::size_t i = first; i < list.size(); ++i) {
        Piece& piece = list[i];
        piece.x = x;
        // A piece with tabs is as wide as where it stands makes them; laid
        // out, it holds while it stands as far past a tab stop.
        if (piece.tabs) {
            const qsizetype end = i + 1 < list.size() ? list[i + 1].start : text.size();
            const qreal phase = std::fmod(x, m_tabWidth);
            if (piece.id == 0) {
                piece.width = widthOf(text.sliced(piece.start, end - piece.start), x);
            } else if (phase != piece.phase) {
                m_cache.erase(piece.id);
                piece.phase = phase;
                piece.width = widthOf(text.sliced(piece.start, end - piece.start), x);
                piece.exact = false;
            }
        }
        x += piece.width;
    }
    m_widths[static_cast<std::size_t>(line)] = x;
    m_widestKnown = false;
}

std::unique_ptr<QTextLayout> MemoLayout::newLayout(QStringView text, bool rightToLeft, qreal phase) const
{
    auto layout = std::make_unique<QTextLayout>(text.toString(), m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setTabStopDistance(m_tabWidth);
    if (phase > 0 && text.contains(u'\t')) {
        // The line's tab stops, as seen from a piece that starts `phase`
        // past one: enough of them for the piece, however its letters come.
        const qreal reach = 2 * widthOf(text, phase) + m_tabWidth * (text.count(u'\t') + 2);
        QList<QTextOption::Tab> stops;
        for (qreal at = m_tabWidth - phase; at < reach; at += m_tabWidth)
            stops.append(QTextOption::Tab(at, QTextOption::LeftTab));
        option.setTabs(stops);
    }
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    return layout;
}

const QTextLayout& MemoLayout::layoutOf(qsizetype line, std::size_t index) const
{
    Piece& piece = lineAt(line)->pieces[index];
    const auto found = m_cache.find(piece.id);
    if (found != m_cache.end()) {
        found->second.used = ++m_uses;
        return *found->second.layout;
    }
    const Span span = spanOf(line, index);
    piece.phase = std::fmod(piece.x, m_tabWidth);
    std::unique_ptr<QTextLayout> layout =
        newLayout(QStringView(m_doc.text()).sliced(span.start, span.end - span.start),
                  lineAt(line)->rightToLeft, piece.phase);
    layout->beginLayout();
    QTextLine row = layout->createLine();
    row.setLineWidth(1e9); // no wrapping, and no alignment to a width either
    layout->endLayout();
    ++m_laidOut;
    const qreal width = row.horizontalAdvance();
    if (width != piece.width) {
        piece.width = width;
        place(line, index);
        m_widthsChanged = true;
    }
    piece.exact = true;
    if (m_cache.size() >= kCacheSize) {
        const auto oldest =
            std::min_element(m_cache.begin(), m_cache.end(),
                             [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
        m_cache.erase(oldest);
    }
    return *m_cache.emplace(piece.id, Cached{std::move(layout), ++m_uses}).first->second.layout;
}

// --- Walks -------------------------------------------------------------------

MemoLayout::Span MemoLayout::spanOf(qsizetype line, std::size_t index) const
{
    const qsizetype start = m_doc.lineStart(line);
    const Line* pieces = lineAt(line);
    if (pieces == nullptr)
        return {start, m_doc.lineEnd(line), 0, 0, lineWidth(line), 0, false};
    const Piece& piece = pieces->pieces[index];
    const qsizetype end =
        index + 1 < pieces->pieces.size() ? start + pieces->pieces[index + 1].start : m_doc.lineEnd(line);
    const qreal left = pieces->rightToLeft ? lineWidth(line) - piece.x - piece.width : piece.x;
    return {start + piece.start, end, left, piece.x, piece.width, index, piece.id != 0};
}

MemoLayout::Span MemoLayout::spanAt(qsizetype line, qsizetype position) const
{
    const Line* pieces = lineAt(line);
    if (pieces == nullptr)
        return spanOf(line, 0);
    const qsizetype offset = position - m_doc.lineStart(line);
    const auto after = std::upper_bound(pieces->pieces.begin(), pieces->pieces.end(), offset,
                                        [](qsizetype at, const Piece& piece) { return at < piece.start; });
    return spanOf(line, static_cast<std::size_t>(after - pieces->pieces.begin()) - 1);
}

qreal MemoLayout::xOf(qsizetype position) const
{
    const qsizetype line = m_doc.lineOf(position);
    Span span = spanAt(line, position);
    if (!span.laidOut)
        return span.left +
               widthOf(QStringView(m_doc.text()).sliced(span.start, position - span.start), span.x);
    const QTextLayout& layout = layoutOf(line, span.index);
    span = spanOf(line, span.index);
    return span.left + layout.lineAt(0).cursorToX(static_cast<int>(position - span.start));
}

qsizetype MemoLayout::positionAtX(qsizetype line, qreal x) const
{
    const Line* pieces = lineAt(line);
    std::size_t index = 0;
    if (pieces != nullptr) {
        // A piece laid out late may change the places of the others: the
        // search is repeated until it finds a piece whose width is true.
        for (int tries = 0; tries < 8; ++tries) {
            const std::vector<Piece>& list = pieces->pieces;
            const qreal logical = pieces->rightToLeft ? lineWidth(line) - x : x;
            const auto found = std::partition_point(list.begin(), list.end(), [&](const Piece& piece) {
                return piece.x + piece.width <= logical;
            });
            index = static_cast<std::size_t>(qMin(found - list.begin(), std::ptrdiff_t(list.size()) - 1));
            if (list[index].exact)
                break;
            layoutOf(line, index);
        }
    }
    const Span span = spanOf(line, index);
    if (span.laidOut) {
        // Qt 6.4's own answer can be off: inside an Indic cluster, or a
        // keycap's end for a click on its start. The nearest caret stop is
        // taken, unless Qt's is a stop as near (where two stops meet at a
        // change of direction, it knows which side was meant).
        const QTextLine row = layoutOf(line, index).lineAt(0);
        const qreal local = x - span.left;
        const qsizetype guess = span.start + row.xToCursor(local);
        const auto distance = [&](qsizetype position) {
            return qAbs(row.cursorToX(static_cast<int>(position - span.start)) - local);
        };
        qsizetype best = span.start;
        qreal bestDistance = std::numeric_limits<qreal>::max();
        bool guessIsStop = false;
        for (qsizetype position = span.start;;
             position = qMin(m_stops.nextCursorPosition(position), span.end)) {
            const qreal off = distance(position);
            if (off < bestDistance) {
                best = position;
                bestDistance = off;
            }
            guessIsStop = guessIsStop || position == guess;
            if (position >= span.end)
                break;
        }
        return guessIsStop && distance(guess) <= bestDistance + 0.01 ? guess : best;
    }
    qsizetype position = span.start;
    qreal left = span.left;
    while (position < span.end) {
        const qsizetype next = qMin(m_stops.nextCursorPosition(position), span.end);
        const qreal right = left + widthOf(QStringView(m_doc.text()).sliced(position, next - position), left);
        if (x < (left + right) / 2)
            return position;
        left = right;
        position = next;
    }
    return span.end;
}

} // namespace quilmo::platform
