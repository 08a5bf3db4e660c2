// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignParser.h"
#include "Exception.h"

#include <QTest>

using namespace quilmo::platform;

namespace {

using Kind = DesignValue::Kind;

const QByteArray kRealisticDesign = "object Form1: TForm1\r\n"
                                    "  Left = 192\r\n"
                                    "  Top = 107\r\n"
                                    "  Caption = 'Tamborel'\r\n"
                                    "  Font.Height = -11\r\n"
                                    "  Font.Style = [fsBold, fsUnderline]\r\n"
                                    "  Anchors = []\r\n"
                                    "  Constraints.MinWidth = 472\r\n"
                                    "  Visible = False\r\n"
                                    "  Color = clBtnFace\r\n"
                                    "  HighlightColor = $00FFFFFF\r\n"
                                    "  Ratio = 1.25\r\n"
                                    "  OnShow = FormShow\r\n"
                                    "  Items.Strings = (\r\n"
                                    "    'English'\r\n"
                                    "    'Slovensk'#253\r\n"
                                    "    'It''s'\r\n"
                                    "    'Dlh'#253' text, ' +\r\n"
                                    "      'pokra'#269'uje')\r\n"
                                    "  Hints.Strings = ()\r\n"
                                    "  Glyph = 'delete.png'\r\n"
                                    "  Data = {\r\n"
                                    "    0A1B ff\r\n"
                                    "    00}\r\n"
                                    "  object CoolBar1: TCoolBar\r\n"
                                    "    Bands = <\r\n"
                                    "      item\r\n"
                                    "        Control = ActionMainMenuBar1\r\n"
                                    "        MinWidth = 150\r\n"
                                    "        Width = 648\r\n"
                                    "        Sub = <\r\n"
                                    "          [3] item\r\n"
                                    "            Caption = 'inner'\r\n"
                                    "          end>\r\n"
                                    "      end\r\n"
                                    "      item\r\n"
                                    "      end>\r\n"
                                    "    Panels = <>\r\n"
                                    "  end\r\n"
                                    "  inherited StatusBar1: TStatusBar [2]\r\n"
                                    "    SimplePanel = True\r\n"
                                    "  end\r\n"
                                    "  INLINE Frame1: TFrame1\r\n"
                                    "  End\r\n"
                                    "  object TTimer\r\n"
                                    "  end\r\n"
                                    "end\r\n";

// A byte string literal with its embedded NULs kept.
template <qsizetype N> QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

QByteArray withProperty(const QByteArray& value)
{
    return "object A: TA\n  P = " + value + "\nend\n";
}

QByteArray nestedObjects(int depth)
{
    return QByteArray("object A: T\n").repeated(depth) + QByteArray("end\n").repeated(depth);
}

// Parses and reports whether the text was accepted; any failure other than
// the parser's own error type escapes and fails the test.
bool parsesOrThrowsOwnError(const QByteArray& text)
{
    try {
        parseDesign(text);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

class DesignParserTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesRealisticDesign()
    {
        const DesignNode form = parseDesign(kRealisticDesign);

        QCOMPARE(form.name, QStringLiteral("Form1"));
        QCOMPARE(form.className, QStringLiteral("TForm1"));
        QCOMPARE(form.flags, 0);
        QCOMPARE(form.line, 1);

        QStringList names;
        for (const DesignProperty& property : form.properties)
            names << property.name;
        QCOMPARE(names, QStringList({"Left", "Top", "Caption", "Font.Height", "Font.Style", "Anchors",
                                     "Constraints.MinWidth", "Visible", "Color", "HighlightColor", "Ratio",
                                     "OnShow", "Items.Strings", "Hints.Strings", "Glyph", "Data"}));
        const auto& p = form.properties;
        QCOMPARE(p[0].value.kind, Kind::Integer);
        QCOMPARE(p[0].value.integer, 192);
        QCOMPARE(p[2].value.kind, Kind::String);
        QCOMPARE(p[2].value.text, QStringLiteral("Tamborel"));
        QCOMPARE(p[3].value.integer, -11);
        QCOMPARE(p[3].line, 5);
        QCOMPARE(p[4].value.kind, Kind::Set);
        QCOMPARE(p[4].value.setMembers, QStringList({"fsBold", "fsUnderline"}));
        QCOMPARE(p[5].value.kind, Kind::Set);
        QVERIFY(p[5].value.setMembers.isEmpty());
        QCOMPARE(p[7].value.kind, Kind::Identifier);
        QCOMPARE(p[7].value.text, QStringLiteral("False"));
        QCOMPARE(p[8].value.text, QStringLiteral("clBtnFace"));
        QCOMPARE(p[9].value.integer, 0x00FFFFFF);
        QCOMPARE(p[10].value.kind, Kind::Float);
        QCOMPARE(p[10].value.text, QStringLiteral("1.25"));
        QCOMPARE(p[11].value.text, QStringLiteral("FormShow"));

        const DesignValue& strings = p[12].value;
        QCOMPARE(strings.kind, Kind::List);
        QStringList texts;
        for (const DesignValue& item : strings.list) {
            QCOMPARE(item.kind, Kind::String);
            texts << item.text;
        }
        QCOMPARE(texts, QStringList({QStringLiteral("English"), QStringLiteral("Slovenský"),
                                     QStringLiteral("It's"), QStringLiteral("Dlhý text, pokračuje")}));
        QCOMPARE(p[13].value.kind, Kind::List);
        QVERIFY(p[13].value.list.isEmpty());
        QCOMPARE(p[14].value.text, QStringLiteral("delete.png"));
        QCOMPARE(p[15].value.kind, Kind::Binary);
        QCOMPARE(p[15].value.binary, QByteArray::fromHex("0A1BFF00"));

        QCOMPARE(form.children.size(), 4);
        const DesignNode& coolBar = form.children[0];
        QCOMPARE(coolBar.name, QStringLiteral("CoolBar1"));
        QCOMPARE(coolBar.className, QStringLiteral("TCoolBar"));
        QCOMPARE(coolBar.line, 25);
        const DesignValue& bands = coolBar.properties[0].value;
        QCOMPARE(bands.kind, Kind::Collection);
        QCOMPARE(bands.items.size(), 2);
        const DesignItem& band = bands.items[0];
        QCOMPARE(band.properties.size(), 4);
        QCOMPARE(band.properties[0].name, QStringLiteral("Control"));
        QCOMPARE(band.properties[0].value.text, QStringLiteral("ActionMainMenuBar1"));
        QCOMPARE(band.properties[2].value.integer, 648);
        const DesignValue& inner = band.properties[3].value;
        QCOMPARE(inner.kind, Kind::Collection);
        QCOMPARE(inner.items.size(), 1);
        QCOMPARE(inner.items[0].properties[0].value.text, QStringLiteral("inner"));
        QVERIFY(bands.items[1].properties.isEmpty());
        QCOMPARE(coolBar.properties[1].value.kind, Kind::Collection);
        QVERIFY(coolBar.properties[1].value.items.isEmpty());

        const DesignNode& statusBar = form.children[1];
        QCOMPARE(statusBar.flags, DesignNode::Inherited | DesignNode::ChildPos);
        QCOMPARE(statusBar.childPos, 2);
        QCOMPARE(statusBar.properties[0].value.text, QStringLiteral("True"));

        const DesignNode& frame = form.children[2];
        QCOMPARE(frame.flags, int(DesignNode::Inline));
        QCOMPARE(frame.className, QStringLiteral("TFrame1"));

        const DesignNode& unnamed = form.children[3];
        QVERIFY(unnamed.name.isEmpty());
        QCOMPARE(unnamed.className, QStringLiteral("TTimer"));
    }

    // Keywords are not reserved words, a BOM may lead, and bare CR also ends a line.
    void acceptsLayoutVariants()
    {
        const DesignNode node = parseDesign("\xEF\xBB\xBF  OBJECT Form1 : TForm1\r"
                                            "  End = 1\r"
                                            "  Inline.Object = Item\r"
                                            "  Object Child: TChild [0]\r"
                                            "  END\r"
                                            "eNd");
        QCOMPARE(node.name, QStringLiteral("Form1"));
        QCOMPARE(node.properties.size(), 2);
        QCOMPARE(node.properties[0].name, QStringLiteral("End"));
        QCOMPARE(node.properties[1].name, QStringLiteral("Inline.Object"));
        QCOMPARE(node.properties[1].value.text, QStringLiteral("Item"));
        QCOMPARE(node.children.size(), 1);
        QCOMPARE(node.children[0].flags, int(DesignNode::ChildPos));
        QCOMPARE(node.children[0].childPos, 0);
        QCOMPARE(node.children[0].line, 4);

        QCOMPARE(parseDesign(nestedObjects(64)).children.size(), 1);
    }

    void parsesValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("display");

        QTest::newRow("plus sign") << QByteArray("+7") << Kind::Integer << "7";
        QTest::newRow("hex") << QByteArray("$7fFF") << Kind::Integer << "32767";
        QTest::newRow("hex bit pattern") << QByteArray("$FFFFFFFFFFFFFFFF") << Kind::Integer << "-1";
        QTest::newRow("negative hex") << QByteArray("-$10") << Kind::Integer << "-16";
        QTest::newRow("largest") << QByteArray("9223372036854775807") << Kind::Integer
                                 << "9223372036854775807";
        QTest::newRow("smallest") << QByteArray("-9223372036854775808") << Kind::Integer
                                  << "-9223372036854775808";
        QTest::newRow("float with exponent") << QByteArray("-2.50E-3") << Kind::Float << "-2.50E-3";
        QTest::newRow("float beyond integer range")
            << QByteArray("99999999999999999999.5") << Kind::Float << "99999999999999999999.5";
        QTest::newRow("empty string") << QByteArray("''") << Kind::String << "''";
        QTest::newRow("quote doubled") << QByteArray("'It''s'") << Kind::String << "'It''s'";
        QTest::newRow("UTF-8 text") << QByteArray("'Ľudovít Štúr'") << Kind::String << "'Ľudovít Štúr'";
        QTest::newRow("controls only") << QByteArray("#13#10") << Kind::String << "#13#10";
        QTest::newRow("code beyond BMP")
            << QByteArray("#128512'!'") << Kind::String << QStringLiteral("'😀!'");
        QTest::newRow("parts joined across lines")
            << QByteArray("'a' +\r\n   #98 + 'c'") << Kind::String << "'abc'";
        QTest::newRow("dotted identifier")
            << QByteArray("Form2.Action1") << Kind::Identifier << "Form2.Action1";
        QTest::newRow("set without spaces") << QByteArray("[a,b]") << Kind::Set << "[a, b]";
        QTest::newRow("nested list") << QByteArray("( 1 'x' ( y ) [] )") << Kind::List << "(1 'x' (y) [])";
        QTest::newRow("indexed items") << QByteArray("<[0] item A = 1 end [1] item end>") << Kind::Collection
                                       << "<item A = 1 end item end>";
        QTest::newRow("empty binary") << QByteArray("{}") << Kind::Binary << "{}";
        QTest::newRow("long string shown cut")
            << "'" + QByteArray(300, 'x') + "'" << Kind::String << "'" + QString(199, 'x') + "...";
    }

    void parsesValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(Kind, kind);
        QFETCH(QString, display);

        const DesignNode node = parseDesign(withProperty(value));
        QCOMPARE(node.properties.size(), 1);
        QCOMPARE(node.properties[0].value.kind, kind);
        QCOMPARE(node.properties[0].value.toDisplayString(), display);
    }

    void rejectsMalformedInput_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");

        const QString notADesign = QStringLiteral("Invalid stream format");
        QTest::newRow("empty") << QByteArray() << notADesign;
        QTest::newRow("whitespace only") << QByteArray(" \r\n\t") << notADesign;
        QTest::newRow("random bytes") << bytes("\x8f\x12\xfe\x00\x41 object") << notADesign;
        QTest::newRow("PNG header") << bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR") << notADesign;
        QTest::newRow("keyword is only a prefix") << QByteArray("objection: T\nend") << notADesign;
        QTest::newRow("too large") << "object A: T\n" + QByteArray(16 * 1024 * 1024, ' ') + "end"
                                   << "Design too large (more than 16 MiB)";

        QTest::newRow("cut after keyword") << QByteArray("object") << "Line 1: identifier expected";
        QTest::newRow("cut after colon") << QByteArray("object Form1:") << "Line 1: identifier expected";
        QTest::newRow("cut after '='") << QByteArray("object A: T\n  Left =") << "Line 2: value expected";
        QTest::newRow("cut before end")
            << QByteArray("object A: T\n  Left = 1\n") << "Line 3: 'end' expected";
        QTest::newRow("cut in item") << QByteArray("object A: T\n  B = <\n    item\n")
                                     << "Line 4: 'end' expected";
        QTest::newRow("cut in list") << QByteArray("object A: T\n  S = (\n    'a'\n")
                                     << "Line 4: ')' expected";
        QTest::newRow("cut in binary") << QByteArray("object A: T\n  D = {00") << "Line 2: '}' expected";
        QTest::newRow("child without end")
            << QByteArray("object A: T\n  object B: T\nend\n") << "Line 4: 'end' expected";
        QTest::newRow("extra end") << QByteArray("object A: T\nend\nend\n")
                                   << "Line 3: text after the final 'end'";
        QTest::newRow("property after child")
            << QByteArray("object A: T\n  object B: T\n  end\n  Left = 1\nend") << "Line 4: 'end' expected";
        QTest::newRow("missing '='") << QByteArray("object A: T\n  Left 192\nend") << "Line 2: '=' expected";
        QTest::newRow("missing '=' at line end, CR LF")
            << QByteArray("object A: T\r\n  Left = 1\r\n  Top\r\n  Width = 2\r\nend")
            << "Line 3: '=' expected";
        QTest::newRow("unterminated string")
            << QByteArray("object A: T\n  Caption = 'abc\nend") << "Line 2: unterminated string";
        QTest::newRow("string cut at end")
            << QByteArray("object A: T\n  Caption = 'abc") << "Line 2: unterminated string";
        QTest::newRow("'+' without string") << withProperty("'a' +") << "Line 3: string expected";
        QTest::newRow("'<' without '>'") << QByteArray("object A: T\n  B = <\n    item\n    end\nend\n")
                                         << "Line 5: 'item' or '>' expected";
        QTest::newRow("set not closed") << withProperty("[a, b") << "Line 3: ']' expected";
        QTest::newRow("letters after digits") << withProperty("12abc") << "Line 2: invalid number";
        QTest::newRow("sign alone") << withProperty("-") << "Line 2: invalid number";
        QTest::newRow("'$' alone") << withProperty("$") << "Line 2: invalid number";
        QTest::newRow("integer too large")
            << withProperty("9223372036854775808") << "Line 2: integer out of range";
        QTest::newRow("hex too long") << withProperty("$10000000000000000") << "Line 2: integer out of range";
        QTest::newRow("negative child position")
            << QByteArray("object A: T [-1]\nend") << "Line 1: integer out of range";
        QTest::newRow("surrogate code") << withProperty("'a'#55296") << "Line 2: invalid character code";
        QTest::newRow("code beyond Unicode") << withProperty("#1114112") << "Line 2: invalid character code";
        QTest::newRow("'#' without digits") << withProperty("#'a'") << "Line 2: invalid character code";
        QTest::newRow("Latin-2 byte in string")
            << withProperty("'\xB5'") << "Line 2: string is not valid UTF-8";
        QTest::newRow("odd hex digits") << withProperty("{ABC}") << "Line 2: invalid binary data";
        QTest::newRow("non-hex in binary") << withProperty("{0G}") << "Line 2: invalid binary data";
        QTest::newRow("NUL byte") << bytes("object A: T\n  Left = 1\0\nend")
                                  << "Line 2: unexpected character (byte 0x00)";
        QTest::newRow("NUL in string")
            << bytes("object A: T\n  C = 'a\0'\nend") << "Line 2: control character in string";
        QTest::newRow("non-ASCII name")
            << QByteArray("object A: T\n  Šírka = 1\nend") << "Line 2: unexpected character 'Š'";
        QTest::newRow("objects 1000 deep") << nestedObjects(1000) << "Line 65: nesting too deep";
        QTest::newRow("lists 1000 deep") << withProperty(QByteArray(1000, '(')) << "Line 2: nesting too deep";
        QTest::newRow("collections 1000 deep")
            << withProperty(QByteArray("<item P = ").repeated(1000)) << "Line 2: nesting too deep";
        QTest::newRow("string over 1 MiB")
            << withProperty("'" + QByteArray(1024 * 1024 + 1, 'x') + "'") << "Line 2: token too long";
        QTest::newRow("too many values")
            << withProperty("(" + QByteArray("0 ").repeated(250'001) + ")") << "Line 2: design too large";
    }

    void rejectsMalformedInput()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);

        try {
            parseDesign(text);
            QFAIL("parsed without error");
        } catch (const Exception& error) {
            QCOMPARE(error.message(), message);
        }
    }

    // Every prefix lacks the root's closing 'end', so each one must be
    // rejected; damaged copies may parse or fail, but only with our error.
    void survivesDamagedDesigns()
    {
        const QByteArray design = kRealisticDesign;
        const qsizetype complete = design.lastIndexOf("end") + 3;
        for (qsizetype length = 0; length < design.size(); ++length)
            QCOMPARE(parsesOrThrowsOwnError(design.left(length)), length >= complete);

        static const char kTroublemakers[] = "'#+<>()[]{}=:$-.,\0\r\n \xC4\xFF"
                                             "0e";
        quint32 seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int round = 0; round < 20000; ++round) {
            QByteArray damaged = design;
            const int edits = 1 + int(next() % 3);
            for (int i = 0; i < edits; ++i) {
                const qsizetype at = qsizetype(next() % quint32(damaged.size()));
                switch (next() % 4) {
                case 0:
                    damaged[at] = char(damaged[at] ^ (1 << (next() % 8)));
                    break;
                case 1:
                    damaged[at] = kTroublemakers[next() % (sizeof kTroublemakers - 1)];
                    break;
                case 2:
                    damaged.remove(at, 1);
                    break;
                default:
                    damaged.insert(at, kTroublemakers[next() % (sizeof kTroublemakers - 1)]);
                    break;
                }
            }
            parsesOrThrowsOwnError(damaged);
        }
    }
};

QTEST_GUILESS_MAIN(DesignParserTest)
#include "DesignParserTest.moc"
