// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears of the text box: the changes it is told of,
// and the character, word, sentence and line at, before and after an
// offset, which must be Qt's own answers however long the text.

#include "MemoAccessible.h"
#include "MemoEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBoundaryFinder>

#include <utility>

using quilmo::platform::MemoEditor;

namespace {

// Qt's own answers, found in the whole text as its default implementation
// does: right, but a copy of the text at every query.
class WholeTextAnswers : public QAccessibleTextInterface
{
public:
    explicit WholeTextAnswers(QString text) : m_text(std::move(text)) {}

    void selection(int, int*, int*) const override {}
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return m_text.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(m_text.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int*, int*) const override { return {}; }

private:
    QString m_text;
};

// Qt's answer for the word or sentence at an offset never comes when its
// search back from the offset runs past the text's start, or when the
// offset is the text's end: those are left out of the comparison.
bool qtAnswersAt(const QString& text, QAccessible::TextBoundaryType type, int offset)
{
    if (type != QAccessible::WordBoundary && type != QAccessible::SentenceBoundary)
        return true;
    if (offset == -1 || offset == text.size())
        return false;
    if (offset < 0 || offset > text.size())
        return true;
    QTextBoundaryFinder finder(
        type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, text);
    finder.setPosition(offset);
    while (
        !(finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))) {
        if (finder.toPreviousBoundary() < 0)
            return false;
    }
    return true;
}

struct Answer
{
    QString text;
    int start;
    int end;
    bool operator==(const Answer& other) const
    {
        return text == other.text && start == other.start && end == other.end;
    }
};

char* toString(const Answer& answer)
{
    return QTest::toString(
        QStringLiteral("%1..%2 \"%3\"").arg(answer.start).arg(answer.end).arg(answer.text));
}

enum class Side { Before, At, After };

Answer ask(QAccessibleTextInterface* text, Side side, int offset, QAccessible::TextBoundaryType type)
{
    Answer answer{{}, -2, -2};
    if (side == Side::Before)
        answer.text = text->textBeforeOffset(offset, type, &answer.start, &answer.end);
    else if (side == Side::At)
        answer.text = text->textAtOffset(offset, type, &answer.start, &answer.end);
    else
        answer.text = text->textAfterOffset(offset, type, &answer.start, &answer.end);
    return answer;
}

// What the box told, one line an event, e.g. `insert 3 "x"`.
QStringList told;

void recordEvent(QAccessibleEvent* event)
{
    if (qobject_cast<MemoEditor*>(event->object()) == nullptr)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
        told << QStringLiteral("insert %1 \"%2\"").arg(insert->changePosition()).arg(insert->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
        told << QStringLiteral("remove %1 \"%2\"").arg(remove->changePosition()).arg(remove->textRemoved());
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        told << QStringLiteral("update %1 \"%2\" to \"%3\"")
                    .arg(update->changePosition())
                    .arg(update->textRemoved(), update->textInserted());
        break;
    }
    case QAccessible::TextCaretMoved:
        told << QStringLiteral("caret %1")
                    .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
        break;
    case QAccessible::TextSelectionChanged: {
        const auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        told << QStringLiteral("selection %1 %2, caret %3")
                    .arg(selection->selectionStart())
                    .arg(selection->selectionEnd())
                    .arg(selection->cursorPosition());
        break;
    }
    default:
        break;
    }
}

const QAccessible::TextBoundaryType kBoundaries[] = {
    QAccessible::CharBoundary, QAccessible::WordBoundary,      QAccessible::SentenceBoundary,
    QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary};

} // namespace

class MemoAccessibleTest : public QObject
{
    Q_OBJECT

private:
    MemoEditor* m_editor = nullptr;

    QAccessibleTextInterface* textInterface() const
    {
        return QAccessible::queryAccessibleInterface(m_editor)->textInterface();
    }

    // Every query at every offset of [from, to) (and one each side of the
    // text) gets Qt's answer on the whole text.
    void compareWithQt(qsizetype from, qsizetype to)
    {
        const QString text = m_editor->text();
        const WholeTextAnswers qt(text);
        auto* ours = textInterface();
        const int length = static_cast<int>(text.size());
        QList<int> offsets = {-2, -1, length + 1};
        for (qsizetype offset = from; offset < to; ++offset)
            offsets << static_cast<int>(offset);
        for (const int offset : offsets) {
            for (const auto type : kBoundaries) {
                for (const Side side : {Side::Before, Side::At, Side::After}) {
                    if (side == Side::At && !qtAnswersAt(text, type, offset))
                        continue;
                    const Answer expected = ask(const_cast<WholeTextAnswers*>(&qt), side, offset, type);
                    const Answer actual = ask(ours, side, offset, type);
                    if (!(actual == expected))
                        qWarning("offset %d of %d, boundary %d, side %d", offset, length, int(type),
                                 int(side));
                    QCOMPARE(actual, expected);
                }
            }
        }
    }

private slots:
    void init()
    {
        // As the text box's control does.
        quilmo::platform::MemoAccessible::install();
        m_editor = new MemoEditor;
        m_editor->resize(400, 200);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    }

    void cleanup()
    {
        delete m_editor;
        m_editor = nullptr;
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
        told.clear();
    }

    // Each edit is told with the text it adds or takes away, never more;
    // a replace of the whole text as one update; the caret and the
    // selection after it.
    void editsAreToldWithTheirText()
    {
        QAccessible::installUpdateHandler(recordEvent);
        // Events are delivered only while the platform's accessibility is
        // on: the X11 one's comes on once it reaches the accessibility bus;
        // the offscreen platform has none.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("no accessibility on the offscreen platform; run under X11 (memo_accessible_events)");
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);

        const std::pair<std::function<void()>, QStringList> steps[] = {
            {[this] { m_editor->setPlainText(QStringLiteral("Dobrý deň")); }, {"insert 0 \"Dobrý deň\""}},
            {[this] { m_editor->setCursorPosition(5); }, {"caret 5"}},
            {[this] { QTest::keyClick(m_editor, Qt::Key_X); }, {"insert 5 \"x\"", "caret 6"}},
            {[this] { QTest::keyClick(m_editor, Qt::Key_Backspace); }, {"remove 5 \"x\"", "caret 5"}},
            {[this] { QTest::keyClick(m_editor, Qt::Key_Right, Qt::ShiftModifier); },
             {"caret 6", "selection 5 6, caret 6"}},
            {[this] { QTest::keyClick(m_editor, Qt::Key_Right, Qt::ShiftModifier); },
             {"caret 7", "selection 5 7, caret 7"}},
            {[this] {
                 QGuiApplication::clipboard()->setText(QStringLiteral("ľ\n"));
                 m_editor->paste();
             },
             {"update 5 \" d\" to \"ľ\n\"", "selection 7 7, caret 7"}},
            {[this] { QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier); },
             {"update 0 \"Dobrýľ\neň\" to \"Dobrý deň\""}},
            {[this] { m_editor->setPlainText(QString()); }, {"remove 0 \"Dobrý deň\"", "caret 0"}},
        };
        for (const auto& [step, expected] : steps) {
            told.clear();
            step();
            QCOMPARE(told.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
        }
    }

    void queriesGiveQtsAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin words and punctuation")
            << QStringLiteral("Hello, world. It's 3.14 o'clock; isn't it? Yes!  Two  spaces. U.S. army 42.");
        QTest::newRow("Slovak with combining carons and acutes") << QStringLiteral(
            "Z\u030Cltuc\u030Cky\u0301 ko\u0302n\u030C u\u0301pel d\u030Ca\u0301belske\u0301 "
            "o\u0301dy. Žltučký kôň; ďábelské ódy.");
        QTest::newRow("emoji sequences and flags") << QStringLiteral(
            "Hi 👍🏽 family 👨‍👩‍👧 flags 🇸🇰🇨🇿🇸 keycap 1️⃣ ok. ☺️x");
        QTest::newRow("Thai") << QStringLiteral("ภาษาไทยง่ายนิดเดียว สวัสดีครับ ขอบคุณ");
        QTest::newRow("Chinese, Japanese and Korean")
            << QStringLiteral("我能吞下玻璃而不伤身体。日本語のテキスト、カタカナ。한국어 텍스트입니다.");
        QTest::newRow("several lines, empty ones among them")
            << QStringLiteral("first line\nsecond, longer line.\n\n  indented\nlast");
        QTest::newRow("text ending with a line break") << QStringLiteral("a\n\nb c\n");
        QTest::newRow("text starting with spaces") << QStringLiteral("  \n x");
        QTest::newRow("only a line break") << QStringLiteral("\n");
    }

    // On the text alone and on a text of it repeated past the window the
    // queries look in, at every offset of its start, its middle and its end.
    void queriesGiveQtsAnswers()
    {
        QFETCH(QString, text);
        m_editor->setPlainText(text);
        compareWithQt(0, text.size() + 1);

        QString repeated;
        while (repeated.size() < 5000)
            repeated += text;
        m_editor->setPlainText(repeated);
        const qsizetype middle = repeated.size() / 2 - text.size() / 2;
        compareWithQt(0, text.size());
        compareWithQt(middle, middle + text.size());
        compareWithQt(repeated.size() - text.size(), repeated.size() + 1);
    }

    // Where Qt's search runs past the text's ends and gives no answer:
    // the word at the end of a text is nothing, as the character there;
    // at the start of one that starts with no word, what runs from it.
    void queriesPastTheTextsEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("word at the end") << "ab" << int(QAccessible::WordBoundary) << 2 << "" << -1 << -1;
        QTest::newRow("sentence at the end")
            << "Ab. Cd" << int(QAccessible::SentenceBoundary) << -1 << "" << -1 << -1;
        QTest::newRow("word at the start, a space first")
            << " ab" << int(QAccessible::WordBoundary) << 0 << " " << 0 << 1;
    }

    void queriesPastTheTextsEnds()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(int, offset);
        QFETCH(QString, expected);
        QFETCH(int, start);
        QFETCH(int, end);
        m_editor->setPlainText(text);
        QCOMPARE(ask(textInterface(), Side::At, offset, QAccessible::TextBoundaryType(type)),
                 (Answer{expected, start, end}));
    }

    // In a line of millions of characters the word, the character and the
    // line at an offset in its middle are the right ones.
    void queriesInAVeryLongLine()
    {
        QString text;
        text.reserve(5'000'020);
        while (text.size() < 2'500'000)
            text += QStringLiteral("slovo ");
        const int word = static_cast<int>(text.size());
        text += QStringLiteral("žltučký ");
        while (text.size() < 5'000'000)
            text += QStringLiteral("slovo ");
        m_editor->setPlainText(text);
        auto* ours = textInterface();
        QCOMPARE(ask(ours, Side::At, word + 3, QAccessible::WordBoundary),
                 (Answer{QStringLiteral("žltučký"), word, word + 7}));
        QCOMPARE(ask(ours, Side::Before, word + 3, QAccessible::WordBoundary),
                 (Answer{QStringLiteral(" "), word - 1, word}));
        QCOMPARE(ask(ours, Side::After, word + 3, QAccessible::CharBoundary),
                 (Answer{QStringLiteral("č"), word + 4, word + 5}));
        int start = 0;
        int end = 0;
        ours->textAtOffset(word, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, static_cast<int>(text.size())));
    }
};

QTEST_MAIN(MemoAccessibleTest)
#include "MemoAccessibleTest.moc"
