// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MemoText.h"

#include <QFont>
#include <QList>
#include <QTextLayout>

#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class QPalette;

namespace quilmo::platform {

class MemoStops;

// Where the text box's letters stand. Each line is cut into pieces of a
// bounded size at caret stops, preferring spaces; a piece of simple text
// (scripts drawn letter by letter, no right-to-left letters, no joiners,
// no emoji sequences) is measured as the sum of its characters' advances,
// any other is laid out by Qt (`QTextLayout`, shaped and reordered as
// Qt's own editor does it) when it is first needed, and only the pieces
// last used stay laid out. A line of megabytes costs an edit or a paint
// what its few pieces around the place cost.
//
// A line's direction is that of its first letter with a direction, as in
// Qt's editor; a right-to-left line has its pieces placed from the right,
// every line starts at x 0.
class MemoLayout
{
public:
    MemoLayout(const MemoText& text, const MemoStops& stops);
    ~MemoLayout();

    // Takes the font the text is drawn in and measures every line again.
    void setFont(const QFont& font);
    const QFont& font() const { return m_font; }
    qreal lineHeight() const { return m_lineHeight; }

    // The text was set anew, or changed as `change` says.
    void reset();
    void replaced(const MemoText::Change& change, qsizetype from, qsizetype removed, qsizetype inserted);

    qreal lineWidth(qsizetype line) const { return m_widths[static_cast<std::size_t>(line)]; }
    qreal widest() const;
    // True once since the last call when a piece laid out late changed a
    // line's width from what its letters' advances gave.
    bool takeWidthsChanged() const;
    bool isRightToLeft(qsizetype line) const;

    // The x of a caret at `position`, from its line's left edge.
    qreal xOf(qsizetype position) const;
    // The caret stop of `line` nearest to `x`.
    qsizetype positionAtX(qsizetype line, qreal x) const;

    // What an input method composes at the caret: drawn inside the line.
    struct Preedit
    {
        qsizetype position = -1;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        qreal width = 0;
    };
    struct Paint
    {
        QPainter* painter;
        const QPalette* colors;
        qreal left;     // the viewport x of the lines' left edge
        qreal areaLeft; // what must be drawn, in viewport x
        qreal areaRight;
        qsizetype selectionFrom;
        qsizetype selectionTo;
        const Preedit* preedit; // or null
    };
    // The x of the caret `caret` units into the composition, from its
    // line's left edge, where the composition is shaped with its piece;
    // `otherwise` where the caller draws it.
    qreal composedCaretX(const Preedit& preedit, int caret, qreal otherwise) const;
    // Draws `line` in the row whose top is `top`. Returns false when the
    // preedit is in it but was not drawn (the caller draws it at the caret).
    bool drawLine(const Paint& paint, qsizetype line, qreal top) const;

    // Pieces laid out by Qt so far: what an edit or a paint costs.
    quint64 piecesLaidOut() const { return m_laidOut; }

private:
    struct Piece
    {
        qsizetype start; // from the line's start
        qreal x;         // from the line's logical start
        qreal width;
        qreal phase; // how far past a tab stop it was laid out
        quint64 id;  // 0 when measured by advances, else its layout's key
        bool exact;
        bool tabs;
    };
    struct Line
    {
        std::vector<Piece> pieces;
        bool rightToLeft = false;
    };
    // One piece of a line as the walks see it: a line of simple text that
    // keeps no pieces is one.
    struct Span
    {
        qsizetype start; // in the text
        qsizetype end;
        qreal left; // the piece's visual left edge in its line
        qreal x;    // its logical x, which places its tabs
        qreal width;
        std::size_t index; // in the line's pieces
        bool laidOut;
    };

    qreal advance(char32_t character, qreal x) const;
    qreal widthOf(QStringView text, qreal x) const;
    void measureLine(qsizetype line, qsizetype& shapingBudget);
    // Lays out the pieces [first, last) of the line that need it, while
    // the budget of units lasts.
    void layOut(qsizetype line, std::size_t first, std::size_t last, qsizetype& budget) const;
    // Where the piece of a long line starting at `at` ends.
    static qsizetype cutEnd(QStringView text, qsizetype at, bool rightToLeft);
    Piece newPiece(QStringView text, qsizetype at, qsizetype end, bool rightToLeft) const;
    // Places the pieces from `first` on after their widths, tabs measured
    // where they now stand, and sets the line's width.
    void place(qsizetype line, std::size_t first) const;
    Line* lineAt(qsizetype line) const { return m_lines[static_cast<std::size_t>(line)].get(); }
    Span spanAt(qsizetype line, qsizetype position) const;
    Span spanOf(qsizetype line, std::size_t index) const;
    // The piece laid out, its width made exact.
    const QTextLayout& layoutOf(qsizetype line, std::size_t index) const;
    std::unique_ptr<QTextLayout> newLayout(QStringView text, bool rightToLeft, qreal phase) const;
    static bool composesIn(const Span& span, bool rightToLeft, const Preedit& preedit);
    // The piece laid out with the composition in it.
    const QTextLayout& composedLayout(qsizetype line, std::size_t index, const Preedit& preedit) const;
    void drawSimple(const Paint& paint, const Span& span, qreal top, qsizetype shiftFrom, qreal shift) const;

    const MemoText& m_doc;
    const MemoStops& m_stops;
    QFont m_font;
    qreal m_lineHeight = 1;
    qreal m_ascent = 0;
    qreal m_tabWidth = 80;
    mutable std::vector<float> m_advances; // per UTF-16 unit, measured on first use
    mutable std::unordered_map<char32_t, float> m_wideAdvances;
    // Null for a line of simple text no longer than a piece.
    std::vector<std::unique_ptr<Line>> m_lines;
    // qreal: a float drifts off whole pixels on long lines.
    mutable std::vector<qreal> m_widths;
    mutable qreal m_widest = 0;
    mutable bool m_widestKnown = false;
    mutable bool m_widthsChanged = false;

    struct Cached
    {
        std::unique_ptr<QTextLayout> layout;
        quint64 used;
    };
    mutable std::unordered_map<quint64, Cached> m_cache;
    mutable quint64 m_uses = 0;
    mutable quint64 m_nextId = 0;
    mutable quint64 m_laidOut = 0;
    // The last piece laid out with a composition, and what it was laid out for.
    struct Composed
    {
        std::unique_ptr<QTextLayout> layout;
        quint64 pieceId = 0;
        qreal phase = 0;
        qsizetype position = -1;
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };
    mutable Composed m_composed;
};

} // namespace quilmo::platform
