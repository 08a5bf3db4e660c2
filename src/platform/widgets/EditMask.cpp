// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditMask.h"

namespace quilmo::platform {

namespace {

QChar characterAt(const QString& text, qsizetype position, QChar fallback)
{
    return position < text.size() ? text[position] : fallback;
}

} // namespace

// Splits a mask into its body, a flag for keeping literals and the blank character, then turns the
// body into one cell per position of the field. "99/00;0;_" gives five cells, drops the literal
// from the saved text and shows "_" where nothing is typed.
EditMask EditMask::parse(const QString& mask)
{
    EditMask result;
    qsizetype bodyEnd = mask.size();
    // Looks for the first ';' that is not escaped; skipping the character after a backslash keeps
    // an escaped ';' in the body.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'\\') {
            ++i;
        } else if (mask[i] == u';') {
            bodyEnd = i;
            break;
        }
    }
    if (bodyEnd < mask.size()) {
        const QStringList sections = mask.mid(bodyEnd + 1).split(u';');
        // Only a section starting with '0' turns literals off; an empty one keeps them. A missing
        // or empty blank leaves the default.
        result.m_saveLiterals = !sections.value(0).startsWith(u'0');
        if (!sections.value(1).isEmpty())
            result.m_blank = sections.value(1).front();
    }
    Cell::Case letterCase = Cell::Case::AsTyped;
    for (qsizetype i = 0; i < bodyEnd; ++i) {
        Cell cell;
        // Taken before the switch, so a case mark affects the cells after it. Marks use continue
        // and add no cell: ">L<l" gives two cells, the first upper case and the second lower.
        cell.letterCase = letterCase;
        switch (mask[i].unicode()) {
        case '\\':
            if (++i < bodyEnd) {
                cell.literal = mask[i];
                result.m_cells.append(cell);
            }
            continue;
        case '>':
            letterCase = Cell::Case::Upper;
            continue;
        case '<':
            // "<>" ends case conversion, so both characters must be consumed together; otherwise
            // the '>' would start upper case.
            if (i + 1 < bodyEnd && mask[i + 1] == u'>') {
                ++i;
                letterCase = Cell::Case::AsTyped;
            } else {
                letterCase = Cell::Case::Lower;
            }
            continue;
        case '!':
            continue;
        case 'L':
            cell.kind = Cell::Letter;
            cell.required = true;
            break;
        case 'l':
            cell.kind = Cell::Letter;
            break;
        case 'A':
            cell.kind = Cell::Alphanumeric;
            cell.required = true;
            break;
        case 'a':
            cell.kind = Cell::Alphanumeric;
            break;
        case 'C':
            cell.kind = Cell::Any;
            cell.required = true;
            break;
        case 'c':
            cell.kind = Cell::Any;
            break;
        case '0':
            cell.kind = Cell::Digit;
            cell.required = true;
            break;
        case '9':
            cell.kind = Cell::Digit;
            break;
        case '#':
            cell.kind = Cell::DigitOrSign;
            break;
        case '_':
            cell.literal = u' ';
            break;
        default:
            cell.literal = mask[i];
            break;
        }
        result.m_cells.append(cell);
    }
    return result;
}

// Required cells are also given as optional ones, so the field accepts an incomplete entry and
// firstUnfilled finds the gap. ">LL-99" with the blank '_' gives ">aa\-00;_".
QString EditMask::inputMask() const
{
    // QLineEdit's optional counterpart of each kind, in the order of Kind; a
    // literal is escaped, whatever it is.
    static constexpr char16_t kMaskCharacters[] = u"\\anx0#";
    QString mask;
    Cell::Case letterCase = Cell::Case::AsTyped;
    for (const Cell& cell : m_cells) {
        if (cell.letterCase != letterCase) {
            letterCase = cell.letterCase;
            mask += letterCase == Cell::Case::Upper ? u'>' : letterCase == Cell::Case::Lower ? u'<' : u'!';
        }
        mask += QChar(kMaskCharacters[cell.kind]);
        if (cell.kind == Cell::Literal)
            mask += cell.literal;
    }
    // QLineEdit ends its mask at the first ';', escaped or not: a literal ';'
    // cuts the field short there, and the readings below see the positions
    // past it as unfilled.
    return mask + u';' + m_blank;
}

// Lays a saved text out over the cells; a character that its cell does not accept is shown as a
// blank.
QString EditMask::shownText(const QString& text) const
{
    QString shown;
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (!isInput(i)) {
            shown += m_cells[i].literal;
            continue;
        }
        // A text with literals lines up with the cells, while one without has characters for the
        // input cells only, so next advances just there. For the mask "99-99", "12-34" with
        // literals and "1234" without both show "12-34".
        const QChar c = characterAt(text, m_saveLiterals ? i : next++, u' ');
        // A space stands for an unfilled position, as Text reads one.
        const std::optional<QChar> accepted = c == u' '      ? std::nullopt
                                              : c == m_blank ? accept(i, typedBlank())
                                                             : accept(i, c);
        shown += accepted.value_or(m_blank);
    }
    return shown;
}

// Reverses shownText. An unfilled position is saved as a space, so later characters keep their
// places: "1_-3_" with the blank '_' gives "1 -3 " with literals and "1 3 " without. A real blank
// character is shown as typedBlank() and changed back here, which keeps it apart from a gap.
QString EditMask::text(const QString& shown) const
{
    QString text;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const QChar c = characterAt(shown, i, m_blank);
        if (isInput(i))
            text += c == m_blank ? QChar(u' ') : c == typedBlank() ? m_blank : c;
        else if (m_saveLiterals)
            text += m_cells[i].literal;
    }
    return text;
}

// Returns a position in the shown text, usable for the cursor, or -1 when the required cells are
// filled. A shown text shorter than the mask counts as unfilled past its end.
int EditMask::firstUnfilled(const QString& shown) const
{
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (isInput(i) && m_cells[i].required && characterAt(shown, i, m_blank) == m_blank)
            return static_cast<int>(i);
    }
    return -1;
}

int EditMask::firstInput() const
{
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (isInput(i))
            return static_cast<int>(i);
    }
    // A mask without input cells also gives 0, so the result alone does not prove that position 0
    // can be typed in.
    return 0;
}

// The position must be a valid cell index. The character is tested as typed and converted
// afterwards, so 'a' in an upper-case letter cell comes back as 'A'; a literal cell accepts
// nothing.
std::optional<QChar> EditMask::accept(qsizetype position, QChar c) const
{
    const Cell& cell = m_cells[position];
    bool fits = false;
    switch (cell.kind) {
    case Cell::Literal:
        fits = false;
        break;
    case Cell::Letter:
        fits = c.isLetter();
        break;
    case Cell::Alphanumeric:
        fits = c.isLetterOrNumber();
        break;
    case Cell::Any:
        fits = c.isPrint();
        break;
    case Cell::Digit:
        fits = c.isDigit();
        break;
    case Cell::DigitOrSign:
        fits = c.isDigit() || c == u'+' || c == u'-';
        break;
    }
    if (!fits)
        return std::nullopt;
    return cell.letterCase == Cell::Case::Upper   ? c.toUpper()
           : cell.letterCase == Cell::Case::Lower ? c.toLower()
                                                  : c;
}

} // namespace quilmo::platform
