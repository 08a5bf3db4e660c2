/*
 * Turns the text of a window design into a tree of DesignNode values by recursive descent, and
 * renders single values as short text for display. parseDesign checks the opening keyword and the
 * size, drops a byte order mark and hands the bytes to Parser, whose methods share one cursor,
 * line counter, nesting depth and element count. Entries hold properties and child entries, and
 * lists and collections hold further values, so the parse methods call one another. The first
 * error throws an Exception, so a caller gets a complete tree or none.
 */
#include "DesignParser.h"

#include "Exception.h"

#include <QByteArrayView>

#include <limits>

namespace quilmo::platform {

namespace {

// The reader's texts are the platform's own and will come from the string
// table, so a language module can translate them; each lives in one place.
QString textInvalidStreamFormat() { return QStringLiteral("Invalid stream format"); }
// %1 is the line number and %2 the message; Parser::fail fills both.
QString textAtLine() { return QStringLiteral("Line %1: %2"); }
QString textExpected() { return QStringLiteral("%1 expected"); }
QString textValue() { return QStringLiteral("value"); }
QString textIdentifier() { return QStringLiteral("identifier"); }
QString textUnterminatedString() { return QStringLiteral("unterminated string"); }
QString textControlInString() { return QStringLiteral("control character in string"); }
QString textInvalidUtf8() { return QStringLiteral("string is not valid UTF-8"); }
QString textInvalidCharCode() { return QStringLiteral("invalid character code"); }
QString textInvalidNumber() { return QStringLiteral("invalid number"); }
QString textNumberOutOfRange() { return QStringLiteral("integer out of range"); }
QString textInvalidBinary() { return QStringLiteral("invalid binary data"); }
QString textNestingTooDeep() { return QStringLiteral("nesting too deep"); }
QString textTokenTooLong() { return QStringLiteral("token too long"); }
QString textDesignTooLarge() { return QStringLiteral("design too large"); }
QString textInputTooLarge() { return QStringLiteral("Design too large (more than 16 MiB)"); }
QString textTrailingText() { return QStringLiteral("text after the final 'end'"); }
QString textUnexpectedCharacter() { return QStringLiteral("unexpected character %1"); }

// Designs are a few kilobytes; the limits only keep a hostile file from
// exhausting the stack or memory.
constexpr qsizetype kMaxInputSize = 16 * 1024 * 1024;
constexpr qsizetype kMaxTokenSize = 1024 * 1024;
// One count shared by entries, lists and collections, in whatever way they are nested in each
// other.
constexpr int kMaxDepth = 64;
// Each element of the tree costs far more memory than the bytes that wrote
// it, so the size limit alone would still let a 16 MiB list of zeros grow
// into gigabytes.
constexpr qsizetype kMaxElements = 250'000;
constexpr qsizetype kDisplayLimit = 200;

// Three bytes long; the places that strip it slice off exactly 3.
constexpr char kBom[] = "\xEF\xBB\xBF";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    // Call it only for a character isHexDigit accepts. Setting bit 0x20 turns upper case into
    // lower case: 'F' (0x46) becomes 'f' (0x66), and 0x66 - 0x61 + 10 is 15.
    return (c | 0x20) - 'a' + 10;
}

bool sameWord(QByteArrayView word, const char* keyword)
{
    return word.compare(QByteArrayView(keyword), Qt::CaseInsensitive) == 0;
}

QByteArrayView skipBomAndSpace(QByteArrayView text)
{
    if (text.startsWith(QByteArrayView(kBom)))
        text = text.sliced(3);
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.sliced(i);
}

// Works directly on the caller's bytes, which must outlive the parser. A view need not end in a
// NUL, so each read has to be bounded by m_end. An object serves for one parse, since the counters
// are not reset.
class Parser
{
public:
    explicit Parser(QByteArrayView text) : m_pos(text.data()), m_end(text.data() + text.size()) {}

    DesignNode parseRoot()
    {
        skipSpace();
        DesignNode root = parseEntry();
        skipSpace();
        if (m_pos != m_end)
            fail(textTrailingText());
        return root;
    }

private:
    const char* m_pos;
    const char* m_end;
    // Counted from 1 and advanced by skipSpace alone. Code that steps over a line break in another
    // way would make the later error messages and stored line numbers too small.
    int m_line = 1;
    int m_depth = 0;
    qsizetype m_elements = 0;

    [[noreturn]] void fail(const QString& what, int line) const
    {
        throw Exception(textAtLine().arg(QString::number(line), what));
    }
    [[noreturn]] void fail(const QString& what) const { fail(what, m_line); }

    // A stray byte is named rather than reported as "x expected", which would
    // hide a NUL or a non-ASCII letter the user cannot see.
    [[noreturn]] void expected(const QString& what) const
    {
        if (m_pos < m_end) {
            const auto c = static_cast<unsigned char>(*m_pos);
            if (c < 0x20 || c >= 0x7F)
                fail(textUnexpectedCharacter().arg(describeCharacterAt(m_pos)));
        }
        fail(textExpected().arg(what));
    }

    QString describeCharacterAt(const char* at) const
    {
        // The lead byte tells the length of the sequence: 0xC3 0xA9 is shown as 'é', while a lone
        // 0xE9 before ASCII text is no valid sequence and is shown as (byte 0xE9).
        const auto c = static_cast<unsigned char>(*at);
        if (c >= 0x80) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (length > 1 && m_end - at >= length) {
                const QByteArrayView sequence(at, length);
                if (sequence.isValidUtf8())
                    return QLatin1Char('\'') + QString::fromUtf8(sequence) + QLatin1Char('\'');
            }
        }
        return QStringLiteral("(byte 0x%1)").arg(QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    }

    bool atEnd() const { return m_pos == m_end; }
    // At the end this gives NUL, the same as for a NUL byte in the text. Where the difference
    // matters, ask atEnd().
    char peek() const { return m_pos < m_end ? *m_pos : '\0'; }

    void skipSpace()
    {
        while (m_pos < m_end && isSpace(*m_pos)) {
            // A CR directly before an LF is not counted, as the LF will be: CR LF is one line, a
            // lone CR is one too, and CR CR LF makes two.
            if (*m_pos == '\n' || (*m_pos == '\r' && (m_pos + 1 == m_end || m_pos[1] != '\n')))
                ++m_line;
            ++m_pos;
        }
    }

    void countElement()
    {
        // A total for the whole design that never goes down. Entries, properties, values, set
        // members and collection items each add one, so "Left = 5" costs two: the property and its
        // number.
        if (++m_elements > kMaxElements)
            fail(textDesignTooLarge());
    }

    void checkTokenSize(const char* start) const
    {
        // Measures everything since start, so for a string in several parts the plus signs and
        // line breaks between the parts count as well.
        if (m_pos - start > kMaxTokenSize)
            fail(textTokenTooLong());
    }

    void enter()
    {
        // Pair each call with leave(). The 65th open level fails; a throw skips leave(), which
        // does not matter because the parse ends there.
        if (++m_depth > kMaxDepth)
            fail(textNestingTooDeep());
    }
    void leave() { --m_depth; }

    void expectChar(char c)
    {
        skipSpace();
        if (peek() != c)
            expected(QStringLiteral("'%1'").arg(QLatin1Char(c)));
        ++m_pos;
    }

    // Looks without moving the cursor and skips no space, so call skipSpace first. Empty when the
    // cursor is not on a letter, digit or underscore.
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
        // The whole word has to match, in either case of letters: "END" is the keyword end,
        // "endless" is not. The cursor stays put, so after a match the caller moves over the word
        // itself.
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
            expected(textIdentifier());
        const char* start = m_pos;
        for (;;) {
            while (m_pos < m_end && isIdentChar(*m_pos))
                ++m_pos;
            // A dot belongs to the name only when a letter or underscore follows: "Font.Name" is
            // read as one name, while "Font.1" stops after "Font" and leaves the dot for the
            // caller to reject.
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
        // Refuses a Float such as 1.5, which parseNumber accepts.
        if (value.kind != DesignValue::Kind::Integer)
            fail(textExpected().arg(QStringLiteral("integer")), line);
        return value.integer;
    }

    // Reads one entry from its keyword to its "end", child entries included. "object Button1:
    // TButton [2]" gives the name Button1, the class TButton and childPos 2 with the ChildPos
    // flag. The cursor must already be on the keyword, or node.line would name an earlier line.
    DesignNode parseEntry()
    {
        enter();
        countElement();
        DesignNode node;
        node.line = m_line;
        if (atKeyword("inherited"))
            node.flags |= DesignNode::Inherited;
        else if (atKeyword("inline"))
            node.flags |= DesignNode::Inline;
        else if (!atKeyword("object"))
            expected(QStringLiteral("'object'"));
        m_pos += peekWord().size();

        // Whether this identifier is the name or the class shows only at the next character: with
        // a colon it was the name, without one the entry is unnamed and this is its class.
        QString first = readIdentifier(false);
        skipSpace();
        if (peek() == ':') {
            ++m_pos;
            node.name = std::move(first);
            node.className = readIdentifier(false);
        } else {
            node.className = std::move(first);
        }
        skipSpace();
        if (peek() == '[') {
            ++m_pos;
            const qint64 position = readInteger();
            // readInteger returns 64 bits, so the range is checked before the cast to int could
            // cut the number short.
            if (position < 0 || position > std::numeric_limits<int>::max())
                fail(textNumberOutOfRange());
            node.flags |= DesignNode::ChildPos;
            node.childPos = static_cast<int>(position);
            expectChar(']');
        }

        for (;;) {
            skipSpace();
            if (atKeyword("end")) {
                m_pos += 3;
                break;
            }
            if (atKeyword("object") || atKeyword("inherited") || atKeyword("inline")) {
                node.children.append(parseEntry());
                continue;
            }
            // The grammar puts all properties before the first child; a
            // property after one would be applied out of the order written.
            if (!node.children.isEmpty() || !isIdentStart(peek()))
                expected(QStringLiteral("'end'"));
            node.properties.append(parseProperty());
        }
        leave();
        return node;
    }

    DesignProperty parseProperty()
    {
        countElement();
        DesignProperty property;
        property.line = m_line;
        property.name = readIdentifier(true);
        const int nameLine = m_line;
        skipSpace();
        if (peek() != '=') {
            if (atEnd() || m_line != nameLine)
                fail(textExpected().arg(QStringLiteral("'='")), nameLine);
            expected(QStringLiteral("'='"));
        }
        ++m_pos;
        property.value = parseValue();
        return property;
    }

    // The first character alone decides the kind of value, and the chosen method reads to the end
    // of it.
    DesignValue parseValue()
    {
        skipSpace();
        const char c = peek();
        if (c == '\'' || c == '#')
            return parseString();
        if (isDigit(c) || c == '-' || c == '+' || c == '$')
            return parseNumber();
        // Comes after the string and number branches because parseString and parseNumber count
        // their own element; placed earlier, those values would be counted twice.
        countElement();
        DesignValue value;
        value.line = m_line;
        if (isIdentStart(c)) {
            value.kind = DesignValue::Kind::Identifier;
            value.text = readIdentifier(true);
        } else if (c == '[') {
            parseSet(value);
        } else if (c == '(') {
            parseList(value);
        } else if (c == '<') {
            parseCollection(value);
        } else if (c == '{') {
            parseBinary(value);
        } else {
            expected(textValue());
        }
        return value;
    }

    // Expects the cursor on a sign, a digit or '$' and skips no space itself. A number with a
    // fraction or an exponent is kept as the text written, so no digits are lost here; others must
    // fit a qint64.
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
                // Sixteen hexadecimal digits fill the 64 bits. A seventeenth is refused even when
                // the leading ones are zeros.
                if (m_pos - digits >= 16)
                    fail(textNumberOutOfRange());
                magnitude = magnitude * 16 + static_cast<quint64>(hexValue(*m_pos));
                ++m_pos;
            }
            if (m_pos == digits || isIdentChar(peek()) || peek() == '.')
                fail(textInvalidNumber());
            // Hexadecimal writes a bit pattern: $FFFFFFFFFFFFFFFF is -1.
            if (!negative) {
                // A pattern with a minus sign does not return here but goes through the range
                // check below: -$10 is -16.
                value.integer = static_cast<qint64>(magnitude);
                return value;
            }
        } else {
            const char* digits = m_pos;
            bool overflow = false;
            while (m_pos < m_end && isDigit(*m_pos)) {
                const auto digit = static_cast<quint64>(*m_pos - '0');
                // Tested before multiplying, because quint64 would wrap silently. Overflow is only
                // noted, not reported, since a fraction or exponent may still follow and make this
                // a Float, for which any number of digits up to the token limit is fine.
                if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
                    overflow = true;
                else
                    magnitude = magnitude * 10 + digit;
                ++m_pos;
                checkTokenSize(start);
            }
            if (m_pos == digits)
                fail(textInvalidNumber());
            const bool fraction = peek() == '.';
            if (fraction) {
                ++m_pos;
                if (!isDigit(peek()))
                    fail(textInvalidNumber());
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
                // The exponent is taken only when it has a digit. In "5e" the letter stays unread,
                // and the check below rejects the number because an identifier character follows
                // it.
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
                fail(textInvalidNumber());
            if (fraction || exponent) {
                value.kind = DesignValue::Kind::Float;
                value.text = QString::fromLatin1(start, m_pos - start);
                return value;
            }
            if (overflow)
                fail(textNumberOutOfRange());
        }
        const auto limit = static_cast<quint64>(std::numeric_limits<qint64>::max());
        // The negative range reaches one further: 9223372036854775808 is accepted with a minus
        // sign and refused without one.
        if (magnitude > limit + (negative ? 1 : 0))
            fail(textNumberOutOfRange());
        // The sign is applied in unsigned arithmetic, where it wraps as defined. Negating after
        // the cast would overflow for the smallest qint64, whose positive counterpart does not
        // exist.
        value.integer = negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
        return value;
    }

    // Joins quoted runs and character codes that touch each other or are linked by '+': 'It''s'#33
    // gives It's!. The cursor must be on a quote or '#'.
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
                        fail(textUnterminatedString());
                    const char c = *m_pos++;
                    if (c == '\'') {
                        // A quote followed by another stands for one quote character: the second
                        // is skipped and the first is appended below. Otherwise the run ends here.
                        if (peek() != '\'')
                            break;
                        ++m_pos;
                    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                        fail(textControlInString());
                    }
                    quoted.append(c);
                    checkTokenSize(start);
                }
                // Quotes are ASCII, so a quoted run never splits a UTF-8 sequence.
                if (!quoted.isValidUtf8())
                    fail(textInvalidUtf8());
                value.text += QString::fromUtf8(quoted);
            } else if (peek() == '#') {
                ++m_pos;
                const char* digits = m_pos;
                char32_t code = 0;
                while (m_pos < m_end && isDigit(*m_pos)) {
                    // Cannot overflow, as the limit is checked after each digit: at most 1114111 *
                    // 10 + 9 is computed, which fits 32 bits.
                    code = code * 10 + static_cast<char32_t>(*m_pos - '0');
                    ++m_pos;
                    if (code > 0x10FFFF)
                        fail(textInvalidCharCode());
                }
                // Refuses '#' without digits and the surrogate range, whose values are no
                // characters by themselves. A character beyond 0xFFFF is written as one code, such
                // as #128512, not as a pair.
                if (m_pos == digits || (code >= 0xD800 && code <= 0xDFFF))
                    fail(textInvalidCharCode());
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
                    expected(QStringLiteral("string"));
            } else {
                // No '+' follows, so the look ahead is undone. The next round then sees what
                // directly touches the part: 'a'#10 goes on, while in ('a' 'b') the space ends the
                // string and the list gets two values. The line goes back too, or a line break
                // would be counted twice.
                m_pos = afterPart;
                m_line = lineAfterPart;
            }
        }
        return value;
    }

    void parseSet(DesignValue& value)
    {
        value.kind = DesignValue::Kind::Set;
        ++m_pos;
        skipSpace();
        if (peek() == ']') {
            ++m_pos;
            return;
        }
        for (;;) {
            countElement();
            // Runs after '[' and after each comma, so a trailing comma as in [a,] is an error,
            // while the empty set was dealt with above.
            value.setMembers.append(readIdentifier(false));
            skipSpace();
            if (peek() == ']') {
                ++m_pos;
                return;
            }
            if (peek() != ',')
                expected(QStringLiteral("']'"));
            ++m_pos;
        }
    }

    void parseList(DesignValue& value)
    {
        value.kind = DesignValue::Kind::List;
        enter();
        ++m_pos;
        for (;;) {
            skipSpace();
            if (peek() == ')') {
                ++m_pos;
                break;
            }
            // Checked before parseValue so that a design cut off inside a list reports the missing
            // ')' and not a missing value. Items are separated by white space alone; a comma is
            // refused as no value.
            if (atEnd())
                expected(QStringLiteral("')'"));
            value.list.append(parseValue());
        }
        leave();
    }

    void parseCollection(DesignValue& value)
    {
        value.kind = DesignValue::Kind::Collection;
        enter();
        ++m_pos;
        for (;;) {
            skipSpace();
            if (peek() == '>') {
                ++m_pos;
                break;
            }
            if (atEnd())
                expected(QStringLiteral("'>'"));
            // The order index only records where the item sat when written;
            // items apply in the order they appear.
            if (peek() == '[') {
                ++m_pos;
                // Read for its syntax alone; the number is dropped.
                readInteger();
                expectChar(']');
                skipSpace();
                if (!atKeyword("item"))
                    expected(QStringLiteral("'item'"));
            } else if (!atKeyword("item")) {
                expected(QStringLiteral("'item' or '>'"));
            }
            countElement();
            DesignItem item;
            item.line = m_line;
            // The length of "item", which atKeyword has just confirmed at the cursor.
            m_pos += 4;
            for (;;) {
                skipSpace();
                if (atKeyword("end")) {
                    m_pos += 3;
                    break;
                }
                // An item holds properties and no child entries, so whatever is not its "end" must
                // begin a property name.
                if (!isIdentStart(peek()))
                    expected(QStringLiteral("'end'"));
                item.properties.append(parseProperty());
            }
            value.items.append(std::move(item));
        }
        leave();
    }

    void parseBinary(DesignValue& value)
    {
        value.kind = DesignValue::Kind::Binary;
        const char* start = m_pos;
        ++m_pos;
        // The first digit of a byte still waiting for its second, or -1. White space may fall
        // between the two: {4 1} gives the single byte 4 * 16 + 1 = 0x41.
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
                fail(textInvalidBinary());
            ++m_pos;
            if (high < 0) {
                high = hexValue(c);
            } else {
                value.binary.append(static_cast<char>(high * 16 + hexValue(c)));
                high = -1;
            }
        }
        // A digit left over means an odd number of digits, so the last byte is incomplete.
        if (high >= 0)
            fail(textInvalidBinary());
    }
};

// Writes text in the notation parseString reads, with control characters as codes outside the
// quotes: a, line feed, b becomes 'a'#10'b'. A quote opens or closes whenever printable and
// unprintable characters change over.
void appendQuoted(QString& out, const QString& text)
{
    if (text.isEmpty()) {
        out += QLatin1String("''");
        return;
    }
    bool inQuotes = false;
    // Goes by whole code points, as UTF-16 units would split a character beyond 0xFFFF into two
    // surrogates.
    for (const char32_t code : text.toUcs4()) {
        const bool printable = code >= 0x20 && code != 0x7F;
        if (printable != inQuotes) {
            out += QLatin1Char('\'');
            inQuotes = printable;
        }
        if (!printable)
            out += QLatin1Char('#') + QString::number(static_cast<uint>(code));
        else if (code == '\'')
            out += QLatin1String("''");
        else
            out += QString::fromUcs4(&code, 1);
    }
    if (inQuotes)
        out += QLatin1Char('\'');
}

void appendValue(QString& out, const DesignValue& value)
{
    // Stops early: the caller only shows the first kDisplayLimit characters.
    if (out.size() > kDisplayLimit)
        return;
    switch (value.kind) {
    case DesignValue::Kind::Integer:
        out += QString::number(value.integer);
        break;
    case DesignValue::Kind::Float:
    case DesignValue::Kind::Identifier:
        out += value.text;
        break;
    case DesignValue::Kind::String:
        // One character more than the limit, so that a text too long for display still pushes the
        // output over it and gets its dots.
        appendQuoted(out, value.text.left(kDisplayLimit + 1));
        break;
    case DesignValue::Kind::Set:
        out += QLatin1Char('[') + value.setMembers.join(QLatin1String(", ")) + QLatin1Char(']');
        break;
    case DesignValue::Kind::List:
        out += QLatin1Char('(');
        // The size is tested in each round as well, or a list of many thousand values would go on
        // adding separators after appendValue had stopped writing.
        for (qsizetype i = 0; i < value.list.size() && out.size() <= kDisplayLimit; ++i) {
            if (i > 0)
                out += QLatin1Char(' ');
            appendValue(out, value.list[i]);
        }
        out += QLatin1Char(')');
        break;
    case DesignValue::Kind::Collection:
        out += QLatin1Char('<');
        for (qsizetype i = 0; i < value.items.size() && out.size() <= kDisplayLimit; ++i) {
            out += i > 0 ? QLatin1String(" item") : QLatin1String("item");
            for (const DesignProperty& property : value.items[i].properties) {
                if (out.size() > kDisplayLimit)
                    break;
                out += QLatin1Char(' ') + property.name + QLatin1String(" = ");
                appendValue(out, property.value);
            }
            out += QLatin1String(" end");
        }
        out += QLatin1Char('>');
        break;
    case DesignValue::Kind::Binary:
        // Two digits a byte, so 200 bytes already give 400 characters, well past the limit;
        // converting more would be wasted.
        out += QLatin1Char('{') + QString::fromLatin1(value.binary.left(kDisplayLimit).toHex().toUpper()) + QLatin1Char('}');
        break;
    }
}

} // namespace

QString DesignValue::toDisplayString() const
{
    QString out;
    appendValue(out, *this);
    // The dots come on top of the limit, so the result has at most 203 characters.
    if (out.size() > kDisplayLimit) {
        out.truncate(kDisplayLimit);
        out += QStringLiteral("...");
    }
    return out;
}

// A cheap test of the first word, not of the whole design: "object" alone passes and fails later
// in the parser. "objects" does not pass, because the character after the keyword must not
// continue the word.
bool looksLikeDesign(const QByteArray& text)
{
    const QByteArrayView rest = skipBomAndSpace(text);
    for (const char* keyword : {"object", "inherited", "inline"}) {
        const auto length = static_cast<qsizetype>(qstrlen(keyword));
        if (rest.size() >= length && sameWord(rest.first(length), keyword)
            && (rest.size() == length || !isIdentChar(rest[length])))
            return true;
    }
    return false;
}

DesignNode parseDesign(const QByteArray& text)
{
    // Comes before the size test, so a huge file of another kind is reported as an invalid format.
    // Neither of these two errors carries a line number.
    if (!looksLikeDesign(text))
        throw Exception(textInvalidStreamFormat());
    if (text.size() > kMaxInputSize)
        throw Exception(textInputTooLarge());
    // The view borrows the bytes of text for the length of the call. The mark is dropped here
    // because the parser's skipSpace does not take it for white space and would fail on it.
    QByteArrayView view(text);
    if (view.startsWith(QByteArrayView(kBom)))
        view = view.sliced(3);
    return Parser(view).parseRoot();
}

} // namespace quilmo::platform
