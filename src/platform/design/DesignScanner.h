// SPDX-License-Identifier: GPL-3.0-or-later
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

    QString describeCharacterAt(const char* at) const;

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
    // A value of this kind starting here, counted against the design's limit.
    DesignValue startValue(DesignValue::Kind kind)
    {
        countElement();
        DesignValue value;
        value.kind = kind;
        value.line = m_line;
        return value;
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

    QString readIdentifier(bool dotted);

    qint64 readInteger();

    DesignValue parseNumber();

    DesignValue parseString();

    void parseBinary(DesignValue& value);
};

} // namespace quilmo::platform::design
