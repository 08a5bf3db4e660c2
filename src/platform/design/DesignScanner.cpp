// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignScanner.h"

namespace quilmo::platform::design {

// Reads the smallest pieces of a design (identifiers, numbers, strings and binary data) for the
// parser, which decides where each may stand. The methods share m_pos, which moves forward to
// m_end, and m_line, which error messages name. Each leaves m_pos right after its token.
// checkTokenSize() is called as tokens grow, with the position where they began.
QString DesignScanner::describeCharacterAt(const char* at) const
{
    const auto c = static_cast<unsigned char>(*at);
    if (c >= 0x80) {
        // The lead byte gives the length of a UTF-8 sequence: C3 A9 has lead C3, so two bytes are
        // taken and shown as the character. A stray continuation byte such as A9 counts as one and
        // is shown as a hexadecimal byte, as is a broken or cut sequence.
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length > 1 && m_end - at >= length) {
            const QByteArrayView sequence(at, length);
            if (sequence.isValidUtf8())
                return QLatin1Char('\'') + QString::fromUtf8(sequence) + QLatin1Char('\'');
        }
    }
    return platformText(kTokenByte, QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

QString DesignScanner::readIdentifier(bool dotted)
{
    skipSpace();
    if (!isIdentStart(peek()))
        expected(platformText(kTokenIdentifier));
    const char* start = m_pos;
    for (;;) {
        while (m_pos < m_end && isIdentChar(*m_pos))
            ++m_pos;
        // A dot belongs to the name only when another identifier starts right after it:
        // "Font.Name" is read whole, while "Font." stops before the dot. The m_end test guards the
        // look at m_pos[1].
        if (!dotted || peek() != '.' || m_pos + 1 >= m_end || !isIdentStart(m_pos[1]))
            break;
        ++m_pos;
    }
    checkTokenSize(start);
    return QString::fromLatin1(start, m_pos - start);
}

qint64 DesignScanner::readInteger()
{
    skipSpace();
    const int line = m_line;
    DesignValue value = parseNumber();
    // Anything written with a fraction or exponent is refused, even 2.0, because parseNumber()
    // makes it a Float.
    if (value.kind != DesignValue::Kind::Integer)
        fail(platformText(kErrExpected, platformText(kTokenInteger)), line);
    return value.integer;
}

// Reads an optional sign, then $ and hexadecimal digits or a decimal number. Whole numbers are
// gathered unsigned and given their sign last; a fraction or exponent makes a Float, kept as text.
DesignValue DesignScanner::parseNumber()
{
    DesignValue value = startValue(DesignValue::Kind::Integer);
    const char* start = m_pos;
    bool negative = false;
    if (peek() == '-' || peek() == '+') {
        negative = *m_pos == '-';
        ++m_pos;
    }
    quint64 magnitude = 0;
    if (peek() == '$') {
        ++m_pos;
        const char* digits = m_pos;
        while (m_pos < m_end && isHexDigit(*m_pos)) {
            // Sixteen digits fill 64 bits, so a seventeenth is refused, leading zeros included.
            if (m_pos - digits >= 16)
                fail(kErrNumberOutOfRange);
            magnitude = magnitude * 16 + static_cast<quint64>(hexValue(*m_pos));
            ++m_pos;
        }
        if (m_pos == digits || isIdentChar(peek()) || peek() == '.')
            fail(kErrInvalidNumber);
        // Hexadecimal writes a bit pattern: $FFFFFFFFFFFFFFFF is -1.
        if (!negative) {
            value.integer = static_cast<qint64>(magnitude);
            return value;
        }
    } else {
        const char* digits = m_pos;
        bool overflow = false;
        while (m_pos < m_end && isDigit(*m_pos)) {
            const auto digit = static_cast<quint64>(*m_pos - '0');
            // Asks whether the next step would pass the 64-bit maximum without computing it.
            // Overflow is only noted, not reported, because a point or exponent may still follow,
            // and a Float doesn't use the magnitude.
            if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
                overflow = true;
            else
                magnitude = magnitude * 10 + digit;
            ++m_pos;
            checkTokenSize(start);
        }
        if (m_pos == digits)
            fail(kErrInvalidNumber);
        const bool fraction = peek() == '.';
        if (fraction) {
            ++m_pos;
            if (!isDigit(peek()))
                fail(kErrInvalidNumber);
            while (m_pos < m_end && isDigit(*m_pos)) {
                ++m_pos;
                checkTokenSize(start);
            }
        }
        bool exponent = false;
        if (peek() == 'e' || peek() == 'E') {
            const char* mark = m_pos + 1;
            if (mark < m_end && (*mark == '+' || *mark == '-'))
                ++mark;
            // The exponent is taken only if a digit follows, after an optional sign. In "1e" the e
            // stays unread, and the check below then refuses the number.
            if (mark < m_end && isDigit(*mark)) {
                exponent = true;
                m_pos = mark;
                while (m_pos < m_end && isDigit(*m_pos)) {
                    ++m_pos;
                    checkTokenSize(start);
                }
            }
        }
        // A number must not run into a word or a second point, so "12px" and "1.2.3" are errors
        // rather than two tokens.
        if (isIdentChar(peek()) || peek() == '.')
            fail(kErrInvalidNumber);
        if (fraction || exponent) {
            value.kind = DesignValue::Kind::Float;
            value.text = QString::fromLatin1(start, m_pos - start);
            return value;
        }
        if (overflow)
            fail(kErrNumberOutOfRange);
    }
    const auto limit = static_cast<quint64>(std::numeric_limits<qint64>::max());
    // The negative range reaches one further: 9223372036854775808 passes only with a minus sign.
    if (magnitude > limit + (negative ? 1 : 0))
        fail(kErrNumberOutOfRange);
    // Subtracting as unsigned wraps without overflow, so the smallest value works too; negating it
    // as signed could not.
    value.integer = negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
    return value;
}

// Joins quoted runs and # codes that touch, or that a + connects, into one string: 'a'#9'b' is a,
// tab, b.
DesignValue DesignScanner::parseString()
{
    DesignValue value = startValue(DesignValue::Kind::String);
    const char* start = m_pos;
    QByteArray quoted;
    for (;;) {
        if (peek() == '\'') {
            ++m_pos;
            quoted.clear();
            for (;;) {
                // A quoted run must close on its own line; longer text goes on with + instead.
                if (atEnd() || *m_pos == '\n' || *m_pos == '\r')
                    fail(kErrUnterminatedString);
                const char c = *m_pos++;
                if (c == '\'') {
                    // A doubled quote stands for one quote, so 'it''s' gives it's; a single one
                    // ends the run.
                    if (peek() != '\'')
                        break;
                    ++m_pos;
                } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                    fail(kErrControlInString);
                }
                quoted.append(c);
                checkTokenSize(start);
            }
            // Quotes are ASCII, so a quoted run never splits a UTF-8 sequence.
            if (!quoted.isValidUtf8())
                fail(kErrInvalidUtf8);
            value.text += QString::fromUtf8(quoted);
        } else if (peek() == '#') {
            ++m_pos;
            const char* digits = m_pos;
            char32_t code = 0;
            while (m_pos < m_end && isDigit(*m_pos)) {
                code = code * 10 + static_cast<char32_t>(*m_pos - '0');
                ++m_pos;
                // Checking after every digit also keeps the sum from wrapping: at most 1114111 *
                // 10 + 9 is reached, well within 32 bits.
                if (code > 0x10FFFF)
                    fail(kErrInvalidCharCode);
            }
            // Halves of a surrogate pair are refused, so a character beyond 0xFFFF is written as
            // one code, such as #128512.
            if (m_pos == digits || (code >= 0xD800 && code <= 0xDFFF))
                fail(kErrInvalidCharCode);
            value.text += QString::fromUcs4(&code, 1);
            checkTokenSize(start);
        } else {
            break;
        }
        // "'a' + 'b'" continues the string, possibly on the next line.
        const char* afterPart = m_pos;
        const int lineAfterPart = m_line;
        skipSpace();
        if (peek() == '+') {
            ++m_pos;
            skipSpace();
            if (peek() != '\'' && peek() != '#')
                expected(platformText(kTokenString));
        } else {
            // Without a + the blanks are given back. The loop then ends at them, which keeps ('a'
            // 'b') a list of two strings, and the line number goes back too, so that no line is
            // counted twice.
            m_pos = afterPart;
            m_line = lineAfterPart;
        }
    }
    return value;
}

void DesignScanner::parseBinary(DesignValue& value)
{
    value.kind = DesignValue::Kind::Binary;
    const char* start = m_pos;
    ++m_pos;
    // Holds the first digit of a pair, or -1 when none is waiting. It outlives blanks and line
    // ends, so a pair may be split: "4 F" is 4 * 16 + 15 = 79.
    int high = -1;
    for (;;) {
        skipSpace();
        checkTokenSize(start);
        if (atEnd())
            expected(QStringLiteral("'}'"));
        const char c = *m_pos;
        if (c == '}') {
            ++m_pos;
            break;
        }
        if (!isHexDigit(c))
            fail(kErrInvalidBinary);
        ++m_pos;
        if (high < 0) {
            high = hexValue(c);
        } else {
            value.binary.append(static_cast<char>(high * 16 + hexValue(c)));
            high = -1;
        }
    }
    // A digit still waiting means an odd number of them, which is an error; "{}" is valid and
    // gives no bytes.
    if (high >= 0)
        fail(kErrInvalidBinary);
}

} // namespace quilmo::platform::design
