// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoText.h"

#include <algorithm>

namespace quilmo::platform {

// Keeps the text and its table of line starts in step, so that positions turn into lines by binary
// search and not by a scan of the text. An edit through replace() mends only the stretch of the
// table it touches and shifts the rest, while reset() builds the table anew. Both count the
// revision up. Line breaks are found as LF alone, which is the form withLineFeeds() produces.
qsizetype MemoText::lineOf(qsizetype position) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return static_cast<qsizetype>(after - m_lineStarts.begin()) - 1;
}

qsizetype MemoText::lineEnd(qsizetype line) const
{
    return line + 1 < lineCount() ? lineStart(line + 1) - 1 : m_text.size();
}

MemoText::Change MemoText::replace(qsizetype from, qsizetype to, QStringView with)
{
    // Both lines are looked up before the text changes, while the table still describes it.
    const qsizetype firstLine = lineOf(from);
    const qsizetype lastLine = lineOf(to);
    m_text.replace(from, to - from, with.data(), with.size());
    const qsizetype delta = with.size() - (to - from);
    ++m_revision;
    std::vector<qsizetype> added;
    for (qsizetype i = with.indexOf(u'\n'); i >= 0; i = with.indexOf(u'\n', i + 1))
        added.push_back(from + i + 1);
    const auto first = static_cast<std::ptrdiff_t>(firstLine + 1);
    const auto last = static_cast<std::ptrdiff_t>(lastLine + 1);
    // Drops the starts after `from` up to `to`, whose line breaks are gone. In "ab\ncd\nef"
    // (starts 0, 3, 6), replacing 1 to 4 by "X" drops 3, and the loop below moves 6 by -2 to 4.
    m_lineStarts.erase(m_lineStarts.begin() + first, m_lineStarts.begin() + last);
    m_lineStarts.insert(m_lineStarts.begin() + first, added.begin(), added.end());
    for (auto i = m_lineStarts.begin() + first + static_cast<std::ptrdiff_t>(added.size());
         i != m_lineStarts.end(); ++i)
        *i += delta;
    return {firstLine, lastLine, static_cast<qsizetype>(added.size()), delta};
}

void MemoText::reset(QString text)
{
    // The old text is let go first, so that both are never held here at once.
    m_text = QString();
    m_text = std::move(text);
    ++m_revision;
    m_lineStarts.assign(1, 0);
    const QStringView view(m_text);
    for (qsizetype i = view.indexOf(u'\n'); i >= 0; i = view.indexOf(u'\n', i + 1))
        m_lineStarts.push_back(i + 1);
}

QString withLineFeeds(QString text)
{
    if (text.contains(u'\r')) {
        // Pairs go first: the lone CR step would otherwise make two line breaks of each.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
    }
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

} // namespace quilmo::platform
