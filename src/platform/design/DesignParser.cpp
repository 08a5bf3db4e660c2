// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignParser.h"

#include "DesignScanner.h"

namespace quilmo::platform {

namespace {

using namespace design;

// The grammar: a window entry with its properties and nested entries, and
// the values a property can take.
class Parser : private DesignScanner
{
public:
    using DesignScanner::DesignScanner;

    // Recursive descent: an entry reads its properties through parseProperty() and its nested
    // entries through parseEntry() itself, and parseValue() picks a routine by the first
    // character. Each routine leaves m_pos just past what it read, so blanks are skipped before
    // the next test. One design holds exactly one root entry; anything but blanks after its "end"
    // is an error.
    DesignNode parseRoot()
    {
        skipSpace();
        DesignNode root = parseEntry();
        skipSpace();
        if (m_pos != m_end)
            fail(kErrTrailingText);
        return root;
    }

private:
    DesignNode parseEntry()
    {
        // enter() and leave() bracket the constructs that can hold themselves (entries, lists and
        // collections), so a new recursive construct needs the pair too. An error leaves by
        // exception without leave(), which does no harm as parseDesign() drops the parser with it.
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
        // The three keywords differ in length, so the step is taken from the word itself.
        m_pos += peekWord().size();

        // The first word is a name only if a colon follows; until then it may be the class.
        // "object Ok: TButton [2]" gives name Ok, class TButton and childPos 2, while "object
        // TButton" leaves the name empty.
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
            // readInteger() gives 64 bits and accepts a minus sign, so the range is checked before
            // the cast to int. The ChildPos flag tells a written [0] from no position at all.
            if (position < 0 || position > std::numeric_limits<int>::max())
                fail(kErrNumberOutOfRange);
            node.flags |= DesignNode::ChildPos;
            node.childPos = static_cast<int>(position);
            expectChar(']');
        }

        for (;;) {
            skipSpace();
            // The keywords are tested before a property is tried, because they start like an
            // identifier and would otherwise be read as property names.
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
        // Skipping blanks may run on to a later line. Keeping the name's line lets a missing "="
        // be reported where the property stands, not at whatever follows it; when both are on one
        // line, expected() reports at the current position instead.
        const int nameLine = m_line;
        skipSpace();
        if (peek() != '=') {
            if (atEnd() || m_line != nameLine)
                fail(platformText(kErrExpected, QStringLiteral("'='")), nameLine);
            expected(QStringLiteral("'='"));
        }
        ++m_pos;
        property.value = parseValue();
        return property;
    }

    DesignValue parseValue()
    {
        // One character is enough to choose: a quote or # starts a string, a digit, sign or $ a
        // number, and a letter-like start an identifier. Strings and numbers return early because
        // their routines make their own value with startValue(); the other kinds fill the value
        // made here.
        skipSpace();
        const char c = peek();
        if (c == '\'' || c == '#')
            return parseString();
        if (isDigit(c) || c == '-' || c == '+' || c == '$')
            return parseNumber();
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
            expected(platformText(kTokenValue));
        }
        return value;
    }

    void parseSet(DesignValue& value)
    {
        value.kind = DesignValue::Kind::Set;
        ++m_pos;
        skipSpace();
        // The empty set needs its own test, since the loop demands an identifier first. For the
        // same reason "[a,]" is an error. Members are kept in written order, duplicates included.
        if (peek() == ']') {
            ++m_pos;
            return;
        }
        for (;;) {
            countElement();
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

    // List values are separated by blanks, not commas, and may be of any kind, further lists
    // included: "(1 (2 3))" gives an integer followed by a list of two.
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
            // Tested before parseValue(), so that a list cut short is reported as lacking its
            // bracket rather than a value.
            if (atEnd())
                expected(QStringLiteral("')'"));
            value.list.append(parseValue());
        }
        leave();
    }

    // Reads "<item ... end item ... end>". Each item holds properties only, and their values may
    // be collections again through parseProperty(). "<>" gives no items.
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
                // The number is dropped, but it must still be a valid integer, and "item" must
                // follow the bracket.
                readInteger();
                expectChar(']');
                skipSpace();
                if (!atKeyword("item"))
                    expected(QStringLiteral("'item'"));
            } else if (!atKeyword("item")) {
                expected(platformText(kTokenEither, QStringLiteral("'item'"), QStringLiteral("'>'")));
            }
            countElement();
            DesignItem item;
            item.line = m_line;
            // Steps over the four letters of "item", which both branches above have made sure of.
            m_pos += 4;
            for (;;) {
                skipSpace();
                if (atKeyword("end")) {
                    m_pos += 3;
                    break;
                }
                if (!isIdentStart(peek()))
                    expected(QStringLiteral("'end'"));
                item.properties.append(parseProperty());
            }
            value.items.append(std::move(item));
        }
        leave();
    }
};

// Writes text in the form parseString() reads: printable runs in quotes, control characters as #
// codes, and a quote inside a run doubled. A tab between a and b gives 'a'#9'b'.
void appendQuoted(QString& out, const QString& text)
{
    if (text.isEmpty()) {
        out += QLatin1String("''");
        return;
    }
    bool inQuotes = false;
    // Going by whole code points keeps a character stored as a surrogate pair in one piece.
    for (const char32_t code : text.toUcs4()) {
        const bool printable = code >= 0x20 && code != 0x7F;
        // A quote mark is written only where printable and unprintable text meet. For a, tab, b
        // that opens before a, closes after it and opens again before b; the check after the loop
        // closes the last run.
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

// Writes a value much as a design spells it, calling itself for lists and collections. It may
// overshoot kDisplayLimit, as a piece once begun is finished; toDisplayString() does the exact
// cut.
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
    // Floats show the digits as written, since parseNumber() keeps them as text: 1.50 stays 1.50.
    case DesignValue::Kind::Identifier:
        out += value.text;
        break;
    case DesignValue::Kind::String:
        // Taking one character more than the limit keeps a long string's cost small, yet makes the
        // result too long, so that toDisplayString() still adds its dots.
        appendQuoted(out, value.text.left(kDisplayLimit + 1));
        break;
    case DesignValue::Kind::Set:
        out += QLatin1Char('[') + value.setMembers.join(QLatin1String(", ")) + QLatin1Char(']');
        break;
    case DesignValue::Kind::List:
        out += QLatin1Char('(');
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
            // Only items after the first need a leading blank: two items without properties give
            // "<item end item end>".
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
        // Each byte becomes two digits, so data cut at kDisplayLimit bytes still comes out over
        // the limit and gets its dots.
        out += QLatin1Char('{') + QString::fromLatin1(value.binary.left(kDisplayLimit).toHex().toUpper()) +
               QLatin1Char('}');
        break;
    }
}

} // namespace

QString DesignValue::toDisplayString() const
{
    QString out;
    appendValue(out, *this);
    // The dots come on top of the limit, so the result can be kDisplayLimit + 3 characters long.
    if (out.size() > kDisplayLimit) {
        out.truncate(kDisplayLimit);
        out += QStringLiteral("...");
    }
    return out;
}

bool looksLikeDesign(const QByteArray& text)
{
    const QByteArrayView rest = skipBomAndSpace(text);
    for (const char* keyword : {"object", "inherited", "inline"}) {
        const auto length = static_cast<qsizetype>(qstrlen(keyword));
        // The word must end there: "object" alone or before a blank passes, "objects" doesn't. The
        // size test comes first because rest[length] may only be read when it exists.
        if (rest.size() >= length && sameWord(rest.first(length), keyword) &&
            (rest.size() == length || !isIdentChar(rest[length])))
            return true;
    }
    return false;
}

DesignNode parseDesign(const QByteArray& text)
{
    // Tested before the size, so a large text that is no design gets the format error rather than
    // the size error.
    if (!looksLikeDesign(text))
        throw Exception(platformText(kErrInvalidStreamFormat));
    if (text.size() > kMaxInputSize)
        throw Exception(platformText(kErrInputTooLarge));
    QByteArrayView view(text);
    // looksLikeDesign() skips the byte order mark only for itself; here its three bytes are cut
    // off, as the parser expects blanks or a keyword first.
    if (view.startsWith(QByteArrayView(kBom)))
        view = view.sliced(3);
    return Parser(view).parseRoot();
}

} // namespace quilmo::platform
