/*
 * Turns an edit mask string into one cell per text position, then tests single characters against
 * those cells. The parser makes two passes: the first finds where the pattern body ends, the
 * second builds cells from the body alone. A position passed to accept must be at least 0 and
 * below length(), as it indexes the cells directly.
 */
#include "EditMask.h"

namespace quilmo::platform {

EditMask EditMask::parse(const QString& mask)
{
    EditMask result;
    qsizetype bodyEnd = mask.size();
    for (qsizetype i = 0; i < mask.size(); ++i) {
        // The escaped character is skipped, so "\;0" is a literal semicolon and a digit, with no
        // option sections.
        if (mask[i] == u'\\') {
            ++i;
        } else if (mask[i] == u';') {
            bodyEnd = i;
            break;
        }
    }
    if (bodyEnd < mask.size()) {
        const QStringList sections = mask.mid(bodyEnd + 1).split(u';');
        // Only a leading 0 turns saving off: "00;;*" has an empty first section, so literals stay
        // saved and the blank becomes '*'.
        result.m_saveLiterals = !sections.value(0).startsWith(u'0');
        if (!sections.value(1).isEmpty())
            result.m_blank = sections.value(1).front();
    }
    int caseConversion = 0;
    for (qsizetype i = 0; i < bodyEnd; ++i) {
        Cell cell;
        cell.caseConversion = caseConversion;
        switch (mask[i].unicode()) {
        case '\\':
            // A backslash that ends the body adds no cell.
            if (++i < bodyEnd) {
                cell.literal = mask[i];
                result.m_cells.append(cell);
            }
            // The cell is already appended; reaching the append after the switch would add it
            // twice.
            continue;
        case '>':
            caseConversion = 1;
            continue;
        case '<':
            if (i + 1 < bodyEnd && mask[i + 1] == u'>') {
                // Steps over the '>', which would otherwise start upper case.
                ++i;
                caseConversion = 0;
            } else {
                caseConversion = -1;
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

std::optional<QChar> EditMask::accept(int position, QChar c) const
{
    const Cell& cell = m_cells[position];
    bool fits = false;
    switch (cell.kind) {
    case Cell::Literal:
        // A literal position refuses even its own character.
        fits = false;
        break;
    case Cell::Letter:
        fits = c.isLetter();
        break;
    case Cell::Alphanumeric:
        fits = c.isLetterOrNumber();
        break;
    case Cell::Any:
        fits = true;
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
    return cell.caseConversion > 0 ? c.toUpper() : cell.caseConversion < 0 ? c.toLower() : c;
}

} // namespace quilmo::platform
