// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace quilmo::platform {

// The text box's text: one string, line breaks as LF, and a table of where
// each line starts, kept in step with every edit.
class MemoText
{
public:
    const QString& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    QChar at(qsizetype position) const { return m_text[position]; }

    // Grows by one with every change of the text.
    quint64 revision() const { return m_revision; }

    qsizetype lineCount() const { return static_cast<qsizetype>(m_lineStarts.size()); }
    qsizetype lineOf(qsizetype position) const;
    qsizetype lineStart(qsizetype line) const { return m_lineStarts[static_cast<std::size_t>(line)]; }
    // Where the line's text ends, before its line break.
    qsizetype lineEnd(qsizetype line) const;
    QStringView lineText(qsizetype line) const
    {
        return QStringView(m_text).sliced(lineStart(line), lineEnd(line) - lineStart(line));
    }

    // What an edit did to the lines: lines [first, last] of before became
    // lines [first, first + added] now.
    struct Change
    {
        qsizetype firstLine;
        qsizetype lastLine;
        qsizetype addedLines;
        qsizetype delta;
    };
    Change replace(qsizetype from, qsizetype to, QStringView with);
    // Takes `text` (line breaks as LF) as the whole text.
    void reset(QString text);

private:
    QString m_text;
    // Where each line starts; the first is 0, there is always one.
    std::vector<qsizetype> m_lineStarts{0};
    quint64 m_revision = 0;
};

// Line breaks as LF: CR LF and a lone CR (pasted from other systems) and the
// paragraph separator each become one LF.
QString withLineFeeds(QString text);

// The character at `at`, both halves of a surrogate pair as one; a lone half
// is itself.
inline char32_t codePointAt(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate()
               ? QChar::surrogateToUcs4(text[at], text[at + 1])
               : char32_t(text[at].unicode());
}

// Where the character that ends at `at` (> 0) starts, both halves of a
// surrogate pair as one.
inline qsizetype characterStartBefore(QStringView text, qsizetype at)
{
    return at >= 2 && text[at - 1].isLowSurrogate() && text[at - 2].isHighSurrogate() ? at - 2 : at - 1;
}

} // namespace quilmo::platform
