#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

namespace quilmo::platform {

// An edit mask: the pattern body, then optionally ";" and 0 or 1 (whether
// Text keeps the literals, default 1), then ";" and the character shown for
// an unfilled position (default '_'). Pattern characters: L/l letter, A/a
// letter or digit, C/c any character (a space too), 0/9 digit, # digit or
// sign -- upper case required, lower case optional; > and < convert the
// case of what follows, <> stops that; \ makes the next character literal;
// '!' is accepted and has no effect here; anything else is a literal.
class EditMask
{
public:
    static EditMask parse(const QString& mask);

    bool isEmpty() const { return m_cells.isEmpty(); }
    int length() const { return static_cast<int>(m_cells.size()); }
    bool isInput(int position) const { return m_cells[position].kind != Cell::Literal; }
    bool isRequired(int position) const { return m_cells[position].required; }
    QChar literal(int position) const { return m_cells[position].literal; }
    // The character as it goes into the position, or nothing when the
    // position does not take it.
    std::optional<QChar> accept(int position, QChar c) const;
    bool savesLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

private:
    struct Cell
    {
        enum Kind { Literal, Letter, Alphanumeric, Any, Digit, DigitOrSign } kind = Literal;
        bool required = false;
        QChar literal;
        int caseConversion = 0; // 1 upper, -1 lower
    };
    QList<Cell> m_cells;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

} // namespace quilmo::platform
