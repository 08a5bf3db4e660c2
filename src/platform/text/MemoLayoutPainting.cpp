// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoLayout.h"

#include "MemoStops.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextCharFormat>

// How the text box's layout draws a line: its pieces, each laid out by Qt
// or drawn in runs of its letters, with the selection and the preedit.

namespace quilmo::platform {

// --- Drawing -----------------------------------------------------------------

bool MemoLayout::composesIn(const Span& span, bool rightToLeft, const Preedit& preedit)
{
    // The composition inside a shaped piece is shaped with it; in a
    // left-to-right line one at a piece's edge is drawn by the caller.
    return span.laidOut && (rightToLeft || (preedit.position > span.start && preedit.position < span.end));
}

const QTextLayout& MemoLayout::composedLayout(qsizetype line, std::size_t index, const Preedit& preedit) const
{
    // Painting and the caret (which input methods ask for at every change)
    // want the same one: it is laid out again only when the composition or
    // the piece changed.
    const Piece& piece = lineAt(line)->pieces[index];
    Composed& kept = m_composed;
    if (kept.layout && kept.pieceId == piece.id && kept.phase == piece.phase &&
        kept.position == preedit.position && kept.text == preedit.text && kept.formats == preedit.formats)
        return *kept.layout;
    const Span span = spanOf(line, index);
    const int at = static_cast<int>(preedit.position - span.start);
    kept.layout = newLayout(QStringView(m_doc.text()).sliced(span.start, span.end - span.start),
                            lineAt(line)->rightToLeft, piece.phase);
    kept.layout->setPreeditArea(at, preedit.text);
    QList<QTextLayout::FormatRange> formats;
    for (QTextLayout::FormatRange format : preedit.formats) {
        format.start += at;
        formats.append(format);
    }
    kept.layout->setFormats(formats);
    kept.layout->beginLayout();
    kept.layout->createLine().setLineWidth(1e9);
    kept.layout->endLayout();
    kept.pieceId = piece.id;
    kept.phase = piece.phase;
    kept.position = preedit.position;
    kept.text = preedit.text;
    kept.formats = preedit.formats;
    return *kept.layout;
}

qreal MemoLayout::composedCaretX(const Preedit& preedit, int caret, qreal otherwise) const
{
    const qsizetype line = m_doc.lineOf(preedit.position);
    const Span span = spanAt(line, preedit.position);
    if (!composesIn(span, isRightToLeft(line), preedit))
        return otherwise;
    layoutOf(line, span.index);
    const QTextLayout& composed = composedLayout(line, span.index, preedit);
    const Span placed = spanOf(line, span.index);
    return placed.left +
           composed.lineAt(0).cursorToX(static_cast<int>(preedit.position - placed.start) + caret);
}

bool MemoLayout::drawLine(const Paint& paint, qsizetype line, qreal top) const
{
    const Line* pieces = lineAt(line);
    const qsizetype lineStart = m_doc.lineStart(line);
    const qsizetype lineEnd = m_doc.lineEnd(line);
    const Preedit* preedit = paint.preedit;
    const bool preeditHere =
        preedit != nullptr && preedit->position >= lineStart && preedit->position <= lineEnd;
    const std::size_t count = pieces == nullptr ? 1 : pieces->pieces.size();
    // The piece the preedit stands in: those after it in the line's
    // direction make room for it.
    std::size_t preeditPiece = count;
    if (preeditHere)
        preeditPiece = spanAt(line, preedit->position).index;
    const bool rightToLeft = pieces != nullptr && pieces->rightToLeft;
    bool preeditDrawn = !preeditHere;
    QPainter& painter = *paint.painter;
    for (std::size_t index = 0; index < count; ++index) {
        Span span = spanOf(line, index);
        const bool composing = index == preeditPiece && composesIn(span, rightToLeft, *preedit);
        // The line grows to the right by the composition's width, as in
        // Qt's editor: in a right-to-left line the pieces before it in the
        // text, which stand right of it, make the room.
        qreal shift = 0;
        if (preeditHere && rightToLeft && index < preeditPiece)
            shift = preedit->width;
        else if (preeditHere && !rightToLeft &&
                 (index > preeditPiece ||
                  (index == preeditPiece && span.laidOut && !composing && preedit->position == span.start)))
            shift = preedit->width;
        const qreal extra = composing ? preedit->width : 0;
        if (paint.left + span.left + shift > paint.areaRight + 1 ||
            paint.left + span.left + shift + span.width + extra + (preeditHere ? preedit->width : 0) <
                paint.areaLeft)
            continue;
        if (!span.laidOut) {
            const qsizetype shiftFrom = index == preeditPiece  ? preedit->position
                                        : index > preeditPiece ? span.start
                                                               : lineEnd + 1;
            drawSimple(paint, span, top, shiftFrom, preeditHere ? preedit->width : 0);
            continue;
        }
        const QTextLayout* layout = &layoutOf(line, index);
        span = spanOf(line, index);
        const auto offsetOf = [&](qsizetype position) {
            return static_cast<int>(qBound(span.start, position, span.end) - span.start);
        };
        QList<QTextLayout::FormatRange> selections;
        const int selectedFrom = offsetOf(paint.selectionFrom);
        const int selectedTo = offsetOf(paint.selectionTo);
        if (composing) {
            layout = &composedLayout(line, index, *preedit);
            preeditDrawn = true;
        }
        if (selectedFrom < selectedTo) {
            QTextCharFormat selected;
            selected.setBackground(paint.colors->brush(QPalette::Highlight));
            selected.setForeground(paint.colors->brush(QPalette::HighlightedText));
            const int length = static_cast<int>(preedit != nullptr && composing ? preedit->text.size() : 0);
            const int at = composing ? offsetOf(preedit->position) : 0;
            const auto inComposed = [&](int offset) {
                return offset >= at && composing ? offset + length : offset;
            };
            selections.append(
                {inComposed(selectedFrom), inComposed(selectedTo) - inComposed(selectedFrom), selected});
        }
        // Letters from other fonts may stand higher: the baselines meet.
        const QTextLine row = layout->lineAt(0);
        const qreal x = paint.left + span.left + shift;
        painter.save();
        painter.setClipRect(QRectF(paint.areaLeft, top, paint.areaRight - paint.areaLeft + 1, m_lineHeight),
                            Qt::IntersectClip);
        painter.setPen(paint.colors->color(QPalette::Text));
        layout->draw(&painter, QPointF(x, top + m_ascent - row.ascent()), selections);
        painter.restore();
    }
    // A selected line break shows as a narrow box after the line, as in
    // Qt's editor, so that selected empty lines can be seen.
    if (paint.selectionFrom <= lineEnd && lineEnd < paint.selectionTo && lineEnd < m_doc.size()) {
        const qreal width = QFontMetricsF(m_font).horizontalAdvance(u' ') / 2;
        const qreal x = paint.left + lineWidth(line) + (preeditHere ? preedit->width : 0);
        if (x <= paint.areaRight + 1 && x + width >= paint.areaLeft)
            painter.fillRect(QRectF(x, top, width, m_lineHeight), paint.colors->brush(QPalette::Highlight));
    }
    return preeditDrawn;
}

void MemoLayout::drawSimple(const Paint& paint, const Span& span, qreal top, qsizetype shiftFrom,
                            qreal shift) const
{
    QPainter& painter = *paint.painter;
    const QStringView text(m_doc.text());
    const qreal left = paint.left;
    const auto shiftAt = [&](qsizetype position) { return position >= shiftFrom ? shift : 0; };
    const auto widthBetween = [&](qsizetype from, qsizetype to, qreal at) {
        return widthOf(text.sliced(from, to - from), at);
    };
    qsizetype position = span.start;
    qreal x = span.x;
    // Past what lies left of the area, a whole letter with its marks at a
    // time, so that a mark is always drawn with its letter.
    while (position < span.end) {
        const qsizetype next = qMin(m_stops.nextCursorPosition(position), span.end);
        const qreal width = widthBetween(position, next, x);
        if (left + x + shiftAt(position) + width > paint.areaLeft)
            break;
        x += width;
        position = next;
    }
    // Then runs of letters of one kind (selected or not, no tab inside, not
    // across the preedit), each drawn in one go, until the area's right edge.
    while (position < span.end && left + x + shiftAt(position) <= paint.areaRight + 1) {
        const qreal at = left + x + shiftAt(position);
        const bool selected = position >= paint.selectionFrom && position < paint.selectionTo;
        qsizetype runEnd = position;
        qreal runWidth = 0;
        if (text[position] == u'\t') {
            runEnd = position + 1;
            runWidth = advance(u'\t', x);
        } else {
            while (runEnd < span.end && text[runEnd] != u'\t' &&
                   (runEnd != shiftFrom || runEnd == position) &&
                   (runEnd >= paint.selectionFrom && runEnd < paint.selectionTo) == selected &&
                   at + runWidth <= paint.areaRight + 1) {
                const qsizetype next = qMin(m_stops.nextCursorPosition(runEnd), span.end);
                runWidth += widthBetween(runEnd, next, x + runWidth);
                runEnd = next;
            }
        }
        const QRectF box(at, top, runWidth, m_lineHeight);
        if (selected)
            painter.fillRect(box, paint.colors->brush(QPalette::Highlight));
        if (text[position] != u'\t') {
            painter.setPen(paint.colors->color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(QPointF(at, top + m_ascent),
                             text.sliced(position, runEnd - position).toString());
        }
        x += runWidth;
        position = runEnd;
    }
}

} // namespace quilmo::platform
