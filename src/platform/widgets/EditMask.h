// SPDX-License-Identifier: GPL-3.0-or-later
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
//
// The field itself is a QLineEdit with an input mask; this class translates
// between its shown text (the blank character in each unfilled position)
// and Text (a space there).
class EditMask
{
public:
    static EditMask parse(const QString& mask);

    bool isEmpty() const { return m_cells.isEmpty(); }
    // The mask in QLineEdit's syntax. Every position is optional there: the
    // field checks the required ones itself, and the blank character fills
    // an unfilled position of a shown text on any kind of position.
    QString inputMask() const;
    QChar blank() const { return m_blank; }
    // QLineEdit holds the blank character only as "unfilled": typed as a
    // character, the blank goes in as this look-alike instead.
    static QChar typedBlank() { return u'\u2017'; }

    QString shownText(const QString& text) const;
    QString text(const QString& shown) const;
    // The first required position that is unfilled in the shown text, or -1.
    int firstUnfilled(const QString& shown) const;
    int firstInput() const;

private:
    struct Cell
    {
        enum Kind { Literal, Letter, Alphanumeric, Any, Digit, DigitOrSign } kind = Literal;
        bool required = false;
        QChar literal;
        // What the mask's > and < ask of the letters typed from there on.
        enum class Case { AsTyped, Upper, Lower } letterCase = Case::AsTyped;
    };
    bool isInput(qsizetype position) const { return m_cells[position].kind != Cell::Literal; }
    // The character as it goes into the position, or nothing when the
    // position does not take it. Never more than QLineEdit's mask takes.
    std::optional<QChar> accept(qsizetype position, QChar c) const;

    QList<Cell> m_cells;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};

} // namespace quilmo::platform
