#pragma once

// The design text's lexical layer: characters, words, numbers, strings and
// binary data, with the line count and the limits that keep a hostile design
// from exhausting the stack or memory. The parser builds the tree on it.

#include "DesignTree.h"
#include "Exception.h"
#include "PlatformTexts.h"

#include <QByteArrayView>

#include <limits>

namespace quilmo::platform::design {

// Designs are a few kilobytes; the limits only keep a hostile file from
// exhausting the stack or memory.
inline constexpr qsizetype kMaxInputSize = 16 * 1024 * 1024;
inline constexpr qsizetype kMaxTokenSize = 1024 * 1024;
inline constexpr int kMaxDepth = 64;
// Each element of the tree costs far more memory than the bytes that wrote
// it, so the size limit alone would still let a 16 MiB list of zeros grow
// into gigabytes.
inline constexpr qsizetype kMaxElements = 250'000;
inline constexpr qsizetype kDisplayLimit = 200;

inline constexpr char kBom[] = "\xEF\xBB\xBF";

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
inline bool isIdentChar(char c)
{
    return isIdentStart(c) || isDigit(c);
}

inline int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

inline bool sameWord(QByteArrayView word, const char* keyword)
{
    return word.compare(QByteArrayView(keyword), Qt::CaseInsensitive) == 0;
}

inline QByteArrayView skipBomAndSpace(QByteArrayView text)
{
    if (text.startsWith(QByteArrayView(kBom)))
        text = text.sliced(3);
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.sliced(i);
}

class DesignScanner
{
public:
    explicit DesignScanner(QByteArrayView text) : m_pos(text.data()), m_end(text.data() + text.size()) {}

protected:
    const char* m_pos;
    const char* m_end;
    int m_line = 1;
    int m_depth = 0;
    qsizetype m_elements = 0;

    [[noreturn]] void fail(const QString& what, int line) const
    {
        throw Exception(platformText(kErrAtLine, QString::number(line), what));
    }
    [[noreturn]] void fail(const QString& what) const { fail(what, m_line); }
    [[noreturn]] void fail(PlatformTextId what) const { fail(platformText(what)); }

    // A stray byte is named rather than reported as "x expected", which would
    // hide a NUL or a non-ASCII letter the user cannot see.
    [[noreturn]] void expected(const QString& what) const
    {
        if (m_pos < m_end) {
            const auto c = static_cast<unsigned char>(*m_pos);
            if (c < 0x20 || c >= 0x7F)
                fail(platformText(kErrUnexpectedCharacter, describeCharacterAt(m_pos)));
        }
        fail(platformText(kErrExpected, what));
    }

    QString describeCharacterAt(const char* at) const
    {
        const auto c = static_cast<unsigned char>(*at);
        if (c >= 0x80) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > 1 && m_end - at >= length) {
                const QByteArrayView sequence(at, length);
                if (sequence.isValidUtf8())
                    return QLatin1Char('\'') + QString::fromUtf8(sequence) + QLatin1Char('\'');
            }
        }
        return platformText(kTokenByte, QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    }

    bool atEnd() const { return m_pos == m_end; }
    char peek() const { return m_pos < m_end ? *m_pos : '\0'; }

    void skipSpace()
    {
        while (m_pos < m_end && isSpace(*m_pos)) {
            if (*m_pos == '\n' || (*m_pos == '\r' && (m_pos + 1 == m_end || m_pos[1] != '\n')))
                ++m_line;
            ++m_pos;
        }
    }

    void countElement()
    {
        if (++m_elements > kMaxElements)
            fail(kErrDesignTooLarge);
    }

    void checkTokenSize(const char* start) const
    {
        if (m_pos - start > kMaxTokenSize)
            fail(kErrTokenTooLong);
    }

    void enter()
    {
        if (++m_depth > kMaxDepth)
            fail(kErrNestingTooDeep);
    }
    void leave() { --m_depth; }

    void expectChar(char c)
    {
        skipSpace();
        if (peek() != c)
            expected(QStringLiteral("'%1'").arg(QLatin1Char(c)));
        ++m_pos;
    }

    QByteArrayView peekWord() const
    {
        const char* p = m_pos;
        while (p < m_end && isIdentChar(*p))
            ++p;
        return QByteArrayView(m_pos, p - m_pos);
    }

    // Keywords are not reserved: a property may be called "Inline" or "End".
    // A word followed by '=' or '.' is therefore a property name.
    bool atKeyword(const char* keyword) const
    {
        const QByteArrayView word = peekWord();
        if (word.isEmpty() || !sameWord(word, keyword))
            return false;
        const char* p = m_pos + word.size();
        while (p < m_end && isSpace(*p))
            ++p;
        return p == m_end || (*p != '=' && *p != '.');
    }

    QString readIdentifier(bool dotted)
    {
        skipSpace();
        if (!isIdentStart(peek()))
            expected(platformText(kTokenIdentifier));
        const char* start = m_pos;
        for (;;) {
            while (m_pos < m_end && isIdentChar(*m_pos))
                ++m_pos;
            if (!dotted || peek() != '.' || m_pos + 1 >= m_end || !isIdentStart(m_pos[1]))
                break;
            ++m_pos;
        }
        checkTokenSize(start);
        return QString::fromLatin1(start, m_pos - start);
    }

    qint64 readInteger()
    {
        skipSpace();
        const int line = m_line;
        DesignValue value = parseNumber();
        if (value.kind != DesignValue::Kind::Integer)
            fail(platformText(kErrExpected, platformText(kTokenInteger)), line);
        return value.integer;
    }

    DesignValue parseNumber()
    {
        countElement();
        DesignValue value;
        value.kind = DesignValue::Kind::Integer;
        value.line = m_line;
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
                if (mark < m_end && isDigit(*mark)) {
                    exponent = true;
                    m_pos = mark;
                    while (m_pos < m_end && isDigit(*m_pos)) {
                        ++m_pos;
                        checkTokenSize(start);
                    }
                }
            }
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
        if (magnitude > limit + (negative ? 1 : 0))
            fail(kErrNumberOutOfRange);
        value.integer = negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
        return value;
    }

    DesignValue parseString()
    {
        countElement();
        DesignValue value;
        value.kind = DesignValue::Kind::String;
        value.line = m_line;
        const char* start = m_pos;
        QByteArray quoted;
        for (;;) {
            if (peek() == '\'') {
                ++m_pos;
                quoted.clear();
                for (;;) {
                    if (atEnd() || *m_pos == '\n' || *m_pos == '\r')
                        fail(kErrUnterminatedString);
                    const char c = *m_pos++;
                    if (c == '\'') {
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
                    if (code > 0x10FFFF)
                        fail(kErrInvalidCharCode);
                }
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
                m_pos = afterPart;
                m_line = lineAfterPart;
            }
        }
        return value;
    }

    void parseBinary(DesignValue& value)
    {
        value.kind = DesignValue::Kind::Binary;
        const char* start = m_pos;
        ++m_pos;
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
        if (high >= 0)
            fail(kErrInvalidBinary);
    }
};

} // namespace quilmo::platform::design
