// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <limits>
#include <vector>

namespace quilmo::platform {

class MemoText;

// Where the caret stops and words begin and end in the text box: those of
// Qt's own editors on the same text (grapheme clusters, the layout's word
// stops), found in a window of the line around the position, so that a
// stop costs the same in a short line and in one of megabytes. Positions
// are logical; which way an arrow goes is the layout's business.
class MemoStops
{
public:
    explicit MemoStops(const MemoText& text);

    qsizetype nextCursorPosition(qsizetype position) const;
    qsizetype previousCursorPosition(qsizetype position) const;
    qsizetype nextWordStart(qsizetype position) const;
    qsizetype previousWordStart(qsizetype position) const;
    // The word a double click at `position` takes.
    qsizetype wordStart(qsizetype position) const;
    qsizetype wordEnd(qsizetype position) const;

private:
    const QString& text() const;
    qsizetype wordMove(qsizetype position, bool forward) const;
    bool endsWordAt(qsizetype position) const;
    // Where a window of the line around `position` may start and end.
    bool isWindowEdge(qsizetype at) const;
    qsizetype windowStart(qsizetype position) const;
    qsizetype windowEnd(qsizetype position) const;
    // The caret stops of a window of the line holding `position`: from it
    // on when going `forward` (at least `reach` units), else up to it.
    const std::vector<qsizetype>& stopsAround(qsizetype position, bool forward, qsizetype reach) const;

    const MemoText& m_doc;
    struct StopWindow
    {
        quint64 revision = std::numeric_limits<quint64>::max();
        qsizetype from = 0;
        qsizetype to = 0;
        std::vector<qsizetype> stops;
    };
    mutable StopWindow m_stopWindow;
};

} // namespace quilmo::platform
