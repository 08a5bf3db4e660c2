// SPDX-License-Identifier: GPL-3.0-or-later
// The text box's own view: editing keys, caret places around marks and
// pairs, widths kept true through edits of long lines, the mouse, pasted
// line breaks, the input method and what a screen reader gets.

#include "MemoEditor.h"
#include "MemoAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextFormat>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using quilmo::platform::MemoEditor;

namespace {

// One of the two boxes the keys are judged on, seen through the same calls.
struct Box
{
    QWidget* widget;
    std::function<void(const QString&)> setText;
    std::function<QString()> text;
    std::function<void(qsizetype)> place;
    std::function<std::pair<qsizetype, qsizetype>()> anchorAndCaret;
};

Box boxOf(MemoEditor* editor)
{
    return {editor, [editor](const QString& text) { editor->setPlainText(text); },
            [editor] { return editor->text(); }, [editor](qsizetype at) { editor->setCursorPosition(at); },
            [editor] { return std::pair(editor->anchorPosition(), editor->cursorPosition()); }};
}

Box boxOf(QPlainTextEdit* edit)
{
    const auto place = [edit](qsizetype at) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(static_cast<int>(at));
        edit->setTextCursor(cursor);
    };
    return {edit, [edit](const QString& text) { edit->setPlainText(text); },
            [edit] { return edit->toPlainText(); }, place,
            [edit] {
                const QTextCursor cursor = edit->textCursor();
                return std::pair(qsizetype(cursor.anchor()), qsizetype(cursor.position()));
            }};
}

// Where the caret stops pressing `key` again and again from `start`, until
// it stops moving or leaves the text from `low` on.
QList<qsizetype> stopsOf(const Box& box, qsizetype start, QKeyCombination key, qsizetype low = 0)
{
    box.place(start);
    QList<qsizetype> stops{start};
    for (qsizetype presses = box.text().size() + 2; presses > 0; --presses) {
        QTest::keyClick(box.widget, key.key(), key.keyboardModifiers());
        const qsizetype at = box.anchorAndCaret().second;
        if (at == stops.back() || at < low)
            break;
        stops.append(at);
    }
    return stops;
}

// What `key` leaves at each of `stops`, each time from the same text: the
// text, the anchor and the caret.
QStringList afterKeyAt(const Box& box, const QString& text, const QList<qsizetype>& stops,
                       QKeyCombination key)
{
    QStringList results;
    for (qsizetype stop : stops) {
        box.setText(text);
        box.place(stop);
        QTest::keyClick(box.widget, key.key(), key.keyboardModifiers());
        const auto [anchor, caret] = box.anchorAndCaret();
        results.append(QStringLiteral("%1 %2 %3").arg(anchor).arg(caret).arg(box.text()));
    }
    return results;
}

} // namespace

class MemoEditorTest : public QObject
{
    Q_OBJECT

    MemoEditor* m_editor = nullptr;

    // Sets the text; `|` marks the caret, and a second `|` the anchor.
    void setUp(QString text)
    {
        const qsizetype caret = text.indexOf(u'|');
        text.remove(caret, 1);
        const qsizetype anchor = text.indexOf(u'|');
        if (anchor >= 0)
            text.remove(anchor, 1);
        m_editor->setPlainText(text);
        m_editor->setSelection(anchor >= 0 ? anchor : caret, caret);
    }
    // The text with `|` at the caret.
    QString shown() const
    {
        QString text = m_editor->text();
        text.insert(m_editor->cursorPosition(), u'|');
        return text;
    }

private slots:
    void init()
    {
        // As the text box's control does.
        quilmo::platform::MemoAccessible::install();
        m_editor = new MemoEditor;
        m_editor->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        m_editor->resize(300, 200);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor));
        m_editor->setFocus();
    }
    void cleanup() { delete m_editor; }

    void editingKeys_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("after");
        const QString sharpS = QString::fromUcs4(U"\U0001D11E");
        QTest::newRow("Backspace takes a whole pair")
            << "a" + sharpS + "|b" << QKeySequence(Qt::Key_Backspace) << "a|b";
        QTest::newRow("Delete takes a letter with its mark")
            << QString::fromUtf8("|c\u030Cx") << QKeySequence(Qt::Key_Delete) << "|x";
        QTest::newRow("Right steps over a letter with its mark")
            << QString::fromUtf8("|c\u030Cx") << QKeySequence(Qt::Key_Right)
            << QString::fromUtf8("c\u030C|x");
        QTest::newRow("Left steps back over the mark too")
            << QString::fromUtf8("c\u030C|x") << QKeySequence(Qt::Key_Left) << QString::fromUtf8("|c\u030Cx");
        QTest::newRow("Ctrl+Backspace takes the word")
            << "one two|" << QKeySequence(Qt::CTRL | Qt::Key_Backspace) << "one |";
        QTest::newRow("Ctrl+Right goes to the next word")
            << "|one, two" << QKeySequence(Qt::CTRL | Qt::Key_Right) << "one|, two";
        QTest::newRow("Ctrl+Left goes to the word's start")
            << "one tw|o" << QKeySequence(Qt::CTRL | Qt::Key_Left) << "one |two";
        QTest::newRow("Left collapses a selection to its start")
            << "a|bc|d" << QKeySequence(Qt::Key_Left) << "a|bcd";
        QTest::newRow("typing replaces the selection") << "a|bc|d" << QKeySequence(Qt::Key_X) << "ax|d";
        QTest::newRow("Home and End stay in the line")
            << "ab\nc|d\nef" << QKeySequence(Qt::Key_End) << "ab\ncd|\nef";
        QTest::newRow("Down keeps the column")
            << "ab|cd\nx\nwxyz" << QKeySequence(Qt::Key_Down, Qt::Key_Down) << "abcd\nx\nwx|yz";
        QTest::newRow("Up on the first line goes to the start")
            << "ab|c" << QKeySequence(Qt::Key_Up) << "|abc";
        QTest::newRow("Enter breaks the line") << "ab|c" << QKeySequence(Qt::Key_Return) << "ab\n|c";
        QTest::newRow("Ctrl+End goes to the end")
            << "|a\nb" << QKeySequence(Qt::CTRL | Qt::Key_End) << "a\nb|";
    }
    void editingKeys()
    {
        QFETCH(QString, before);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, after);
        setUp(before);
        QTest::keySequence(m_editor, keys);
        QCOMPARE(shown(), after);
    }

    // Up and Down keep a column only until something else moves the caret:
    // here the toolbar's Paste, which no key of the box's own announces.
    void columnKeptByUpAndDownIsForgottenAfterOtherMoves()
    {
        setUp(QStringLiteral("abcd|\nx\nwxyz"));
        QTest::keyClick(m_editor, Qt::Key_Down);
        m_editor->insertText(QStringLiteral("Q"));
        QTest::keyClick(m_editor, Qt::Key_Down);
        QCOMPARE(shown(), QStringLiteral("abcd\nxQ\nwx|yz"));
    }

    // A long line keeps its pieces and widths up to date edit by edit;
    // every caret place must stay where a fresh measure of the same text
    // puts it, and the width scrolled over must match, Arabic joined across
    // an edit included. The line is millions of pixels wide, where a float
    // no longer holds a width to the pixel's sixty-fourth, as advances come.
    void widthsStayTrueThroughEdits()
    {
        QString line;
        for (int i = 0; i < 600; ++i)
            line += QString::fromUtf8(i % 7 == 0   ? "Žluťoučký \u0063\u030C "
                                      : i % 5 == 0 ? "مرحبا بالعالم "
                                                   : "kôň 𝄞 ");
        line += QString(500000, u'x');
        m_editor->setPlainText(line);
        const QStringList pieces = {
            QStringLiteral("x"),    QString::fromUtf8("c\u030C"), QString::fromUcs4(U"\U0001D11E"),
            QStringLiteral("\t"),   QStringLiteral("a\nb"),       QString(),
            QString::fromUtf8("ب"), QStringLiteral(" ")};
        QRandomGenerator random(7);
        MemoEditor fresh;
        fresh.setFont(m_editor->font());
        fresh.resize(m_editor->size());
        const auto contentWidth = [](const MemoEditor& editor) {
            return editor.horizontalScrollBar()->maximum() + editor.horizontalScrollBar()->pageStep();
        };
        for (int step = 0; step < 60; ++step) {
            const qsizetype at = random.bounded(static_cast<int>(m_editor->length() - 500000));
            const qsizetype span = step % 3 == 0 ? random.bounded(30) : 0;
            m_editor->setSelection(at, qMin(at + span, m_editor->length()));
            m_editor->insertText(pieces[step % pieces.size()]);
            fresh.setPlainText(m_editor->text());
            QCOMPARE(contentWidth(*m_editor), contentWidth(fresh));
            for (MemoEditor* editor : {m_editor, &fresh}) {
                editor->horizontalScrollBar()->setValue(0);
                editor->verticalScrollBar()->setValue(0);
            }
            for (qsizetype position = m_editor->length(); position > 0; position -= 9973)
                QCOMPARE(m_editor->rectAt(position), fresh.rectAt(position));
        }
        // Typing letter by letter shifts the width by one advance at a time;
        // no rounding may build up.
        m_editor->setCursorPosition(m_editor->length() - 1000);
        for (int i = 0; i < 64; ++i)
            m_editor->insertText(QStringLiteral("x"));
        fresh.setPlainText(m_editor->text());
        QCOMPARE(contentWidth(*m_editor), contentWidth(fresh));
    }

    // A line a little longer than a piece, shaped text without spaces
    // between some words, edited near its start and end: the pieces after
    // each edit must be those a fresh measure cuts, or joined letters
    // would stand elsewhere.
    void piecesAfterEditsAreThoseOfAFreshMeasure_data()
    {
        QTest::addColumn<QString>("words");
        QTest::newRow("words and spaces") << QString::fromUtf8("مرحبابالعالم كيف abc ");
        QTest::newRow("no space to cut at") << QString::fromUtf8("مرحبابالعالم");
    }
    void piecesAfterEditsAreThoseOfAFreshMeasure()
    {
        QFETCH(QString, words);
        m_editor->setPlainText(words.repeated(180 * 21 / words.size()));
        MemoEditor fresh;
        fresh.setFont(m_editor->font());
        fresh.resize(m_editor->size());
        QRandomGenerator random(11);
        const auto contentWidth = [](const MemoEditor& box) {
            return box.horizontalScrollBar()->maximum() + box.horizontalScrollBar()->pageStep();
        };
        for (int step = 0; step < 80; ++step) {
            // Lines of 2 to 6 K units: long enough for pieces, short enough
            // that an edit moves where the last one ends.
            const qsizetype length = m_editor->length();
            const bool grow = length < 2500 || (length < 6000 && random.bounded(2) == 0);
            const qsizetype at = step % 2 == 0 ? random.bounded(80) : length - random.bounded(80);
            m_editor->setSelection(at, qMin(length, at + (grow ? random.bounded(20) : random.bounded(700))));
            m_editor->insertText(grow ? words.repeated(1 + random.bounded(30)) : QString::fromUtf8("بب"));
            fresh.setPlainText(m_editor->text());
            QCOMPARE(contentWidth(*m_editor), contentWidth(fresh));
            m_editor->horizontalScrollBar()->setValue(0);
            for (qsizetype position = 0; position <= m_editor->length(); position += 7)
                QCOMPARE(m_editor->rectAt(position), fresh.rectAt(position));
        }
    }

    void clicksFindTheirPlaceDeepInALongLine()
    {
        m_editor->setPlainText(QString(200000, u'a') + QStringLiteral(" end\nnext"));
        m_editor->setCursorPosition(200002);
        m_editor->ensureCursorVisible();
        QVERIFY(m_editor->horizontalScrollBar()->value() > 0);
        const QPoint end = m_editor->rectAt(200004).center() + QPoint(1, 0);
        QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {}, end);
        QCOMPARE(m_editor->cursorPosition(), 200004);
        QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          m_editor->rectAt(200001).center() + QPoint(1, 0));
        QCOMPARE(m_editor->selectedText(), QStringLiteral("end"));
        QTest::mouseDClick(m_editor->viewport(), Qt::LeftButton, {}, m_editor->rectAt(200002).center());
        QCOMPARE(m_editor->selectedText(), QStringLiteral("end"));
    }

    void thirdClickTakesTheLineAndDragsPastTheEdgeScroll()
    {
        QStringList lines;
        for (int i = 0; i < 100; ++i)
            lines << QStringLiteral("line %1").arg(i);
        m_editor->setPlainText(lines.join(u'\n'));
        QWidget* view = m_editor->viewport();
        const QPoint second = m_editor->rectAt(m_editor->text().indexOf(u"line 1")).center();
        QTest::mouseDClick(view, Qt::LeftButton, {}, second);
        QTest::mousePress(view, Qt::LeftButton, {}, second);
        QTest::mouseRelease(view, Qt::LeftButton, {}, second);
        QCOMPARE(m_editor->selectedText(), QStringLiteral("line 1\n"));

        QTest::mousePress(view, Qt::LeftButton, {}, second + QPoint(0, 1), 1000);
        QMouseEvent below(QEvent::MouseMove, QPointF(second.x(), view->height() + 20),
                          view->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &below);
        const int scrolled = m_editor->verticalScrollBar()->value();
        QTRY_VERIFY(m_editor->verticalScrollBar()->value() > scrolled + 3);
        QTest::mouseRelease(view, Qt::LeftButton, {}, second);
        const int stopped = m_editor->verticalScrollBar()->value();
        QTest::qWait(200);
        QCOMPARE(m_editor->verticalScrollBar()->value(), stopped);
    }

    void pastedLineBreaksBecomeLineFeeds()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\rc") + QChar(QChar::ParagraphSeparator) +
                                              "d");
        m_editor->paste();
        QCOMPARE(m_editor->text(), QStringLiteral("a\nb\nc\nd"));
        QCOMPARE(m_editor->lineCount(), 4);
    }

    // A byte order mark is a character like any other: a text copied
    // starting with one is pasted starting with one, by every way in. Qt's
    // QMimeData::text() reads UTF-8 bytes with QString::fromUtf8, which
    // drops it, and so does QPlainTextEdit.
    void pastedTextKeepsItsByteOrderMarks_data()
    {
        // Bytes another program put on the clipboard, or a text this one did.
        QTest::addColumn<QVariant>("copied");
        QTest::addColumn<QString>("pasted");
        const QString mark(QChar(0xFEFF));
        const QByteArray markBytes("\xEF\xBB\xBF");
        QTest::newRow("bytes starting with a mark") << QVariant(markBytes + "abc") << mark + "abc";
        QTest::newRow("bytes starting with two marks")
            << QVariant(markBytes + markBytes + "a") << mark + mark + "a";
        QTest::newRow("bytes with a mark inside") << QVariant("ab" + markBytes + "c") << "ab" + mark + "c";
        QTest::newRow("bytes without a mark")
            << QVariant(QByteArray("\xC5\xBE") + "aba") << QString::fromUtf8("žaba");
        QTest::newRow("text starting with a mark") << QVariant(mark + "abc") << mark + "abc";
    }
    void pastedTextKeepsItsByteOrderMarks()
    {
        QFETCH(QVariant, copied);
        QFETCH(QString, pasted);
        const auto mimeData = [&] {
            auto* data = new QMimeData;
            if (copied.typeId() == QMetaType::QByteArray)
                data->setData(QStringLiteral("text/plain"), copied.toByteArray());
            else
                data->setText(copied.toString());
            return data;
        };
        const auto fromMenu = [this] {
            QTimer::singleShot(0, this, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu != nullptr);
                menu->findChild<QAction*>(QStringLiteral("edit-paste"))->trigger();
                menu->close();
            });
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QCoreApplication::sendEvent(m_editor, &event);
        };
        const auto byDrop = [&] {
            const std::unique_ptr<QMimeData> dropped(mimeData());
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, dropped.get(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(m_editor->viewport(), &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, dropped.get(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(m_editor->viewport(), &drop);
        };
        const std::pair<const char*, std::function<void()>> ways[] = {
            {"Ctrl+V", [this] { QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier); }},
            {"the context menu", fromMenu},
            {"the toolbar", [this] { m_editor->paste(); }},
            {"a drop", byDrop},
        };
        for (const auto& [way, paste] : ways) {
            m_editor->setPlainText(QString());
            QGuiApplication::clipboard()->setMimeData(mimeData());
            paste();
            QVERIFY2(m_editor->text() == pasted, way);
        }
    }

    // A format character takes no room where Qt draws it: the caret and
    // the clicks must not stand off the letters drawn after it.
    void formatCharactersTakeNoRoom_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a leading byte order mark") << QChar(0xFEFF) + QStringLiteral("abc");
        QTest::newRow("a soft hyphen") << QStringLiteral("ab") + QChar(0x00AD) + "cd";
        QTest::newRow("an isolate and its end")
            << QStringLiteral("a") + QChar(0x2066) + "b" + QChar(0x2069) + "c";
    }
    void formatCharactersTakeNoRoom()
    {
        QFETCH(QString, text);
        m_editor->setPlainText(text);
        QFont font = m_editor->font();
        font.setKerning(false);
        QTextLayout reference(text, font);
        reference.beginLayout();
        reference.createLine();
        reference.endLayout();
        const int origin = m_editor->rectAt(0).x();
        for (int stop = 0;;) {
            const qreal expected = reference.lineAt(0).cursorToX(stop);
            QVERIFY2(qAbs(m_editor->rectAt(stop).x() - origin - expected) <= 1,
                     qPrintable(QStringLiteral("position %1").arg(stop)));
            const int next = reference.nextCursorPosition(stop);
            if (next == stop)
                break;
            stop = next;
        }
    }

    // The keys that move and delete by characters and words do what Qt's
    // own editor does on the same text, whatever the script: stops around
    // emoji sequences, flags, keycaps, letters with marks, Indic clusters.
    // In right-to-left lines the arrows run the other way, as there.
    void keysMatchQtsEditor_data()
    {
        QTest::addColumn<QString>("text");
        // Where the keys are judged from; before it, a long line's start
        // that only puts the rest deep into the line.
        QTest::addColumn<int>("from");
        const QString mix = QString::fromUtf8(
            "Ahoj 👋🏻 světe, 我们 שָׁלוֹם! c\u030Cau 🇸🇰 नमस्ते");
        QTest::newRow("deep in a long line") << QStringLiteral("slovo ").repeated(500) + mix << 3000;
        QTest::newRow("deep in a line with no two letters in a row")
            << QString::fromUtf8("1, 2; 3. 👍🏽 ").repeated(80) + mix << 1120;
        QTest::newRow("Slovak, precomposed") << QString::fromUtf8("Čučoriedky ťahajú žĺtok, ďaleko.") << 0;
        QTest::newRow("Slovak, letters and carons apart")
            << QString::fromUtf8("C\u030Cuc\u030Coriedky t\u030Cahaju\u0301 z\u030Cl\u0301tok.") << 0;
        QTest::newRow("emoji with a skin tone") << QString::fromUtf8("👍🏽 ok 👋🏻!") << 0;
        QTest::newRow("a family joined by ZWJ")
            << QString::fromUtf8("👨‍👩‍👧 rodina 👨‍👩‍👧") << 0;
        QTest::newRow("flags, two in a row") << QString::fromUtf8("🇸🇰🇨🇿 vlajky 🇸🇰") << 0;
        QTest::newRow("keycaps") << QString::fromUtf8("1️⃣ 2️⃣3️⃣ #️⃣") << 0;
        QTest::newRow("Devanagari") << QString::fromUtf8("नमस्ते दुनिया, क्षत्रिय") << 0;
        QTest::newRow("Thai") << QString::fromUtf8("สวัสดีครับ ผม") << 0;
        QTest::newRow("Chinese") << QString::fromUtf8("我们是中国人。你好") << 0;
        QTest::newRow("Hebrew with points") << QString::fromUtf8("שָׁלוֹם עוֹלָם") << 0;
        QTest::newRow("Arabic") << QString::fromUtf8("مرحبا بالعالم، كيف؟") << 0;
        QTest::newRow("left to right with a right-to-left word and digits")
            << QString::fromUtf8("abc שלום 123 def") << 0;
        QTest::newRow("right to left with a left-to-right word and digits")
            << QString::fromUtf8("שלום abc 123 עולם!") << 0;
        QTest::newRow("deep in a long right-to-left line")
            << QString::fromUtf8("שָׁלוֹם ").repeated(400) + QString::fromUtf8("مرحبا abc 42 עוֹלָם") << 3200;
        QTest::newRow("punctuation between words") << QString::fromUtf8("one, two... (x) a_b 3.5 it's") << 0;
        QTest::newRow("a mix over lines")
            << QString::fromUtf8(
                   "Ahoj 👋🏻 světe,\n  我们 שָׁלוֹם!\n\nc\u030Cau 🇸🇰 नमस्ते")
            << 0;
    }
    void keysMatchQtsEditor()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QPlainTextEdit reference;
        reference.setFont(m_editor->font());
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        const Box box = boxOf(m_editor);
        const Box qt = boxOf(&reference);
        box.setText(text);
        qt.setText(text);

        // Which arrow goes on through the text: Left in a right-to-left line.
        const bool rightToLeft = reference.document()->firstBlock().textDirection() == Qt::RightToLeft;
        const Qt::Key on = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const Qt::Key back = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        const qsizetype end = text.size();
        const QList<qsizetype> stops = stopsOf(qt, from, on);
        QVERIFY(stops.size() > 3);
        QCOMPARE(stopsOf(box, from, on), stops);
        QCOMPARE(stopsOf(box, end, back, from), stopsOf(qt, end, back, from));
        QCOMPARE(stopsOf(box, from, Qt::CTRL | on), stopsOf(qt, from, Qt::CTRL | on));
        QCOMPARE(stopsOf(box, end, Qt::CTRL | back, from), stopsOf(qt, end, Qt::CTRL | back, from));
        for (QKeyCombination key :
             {QKeyCombination(Qt::Key_Delete), QKeyCombination(Qt::Key_Backspace), Qt::CTRL | Qt::Key_Delete,
              Qt::CTRL | Qt::Key_Backspace, Qt::SHIFT | Qt::Key_Right, Qt::SHIFT | Qt::Key_Left}) {
            QCOMPARE(afterKeyAt(box, text, stops, key), afterKeyAt(qt, text, stops, key));
        }

        // A click anywhere lands on a stop; a double click at a stop takes
        // the word Qt's editor takes there.
        box.setText(text);
        m_editor->setCursorPosition(end);
        m_editor->ensureCursorVisible();
        for (int x = 0; x < m_editor->viewport()->width(); x += 3) {
            QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, {},
                              QPoint(x, m_editor->rectAt(0).center().y()));
            const qsizetype at = m_editor->cursorPosition();
            QVERIFY2(at < from || stops.contains(at), qPrintable(QStringLiteral("x %1").arg(x)));
        }
        // Where a change of direction puts two stops at one x, a click
        // there means either; those are left out.
        const auto sharesItsPlace = [&](qsizetype stop) {
            return std::any_of(stops.begin(), stops.end(), [&](qsizetype other) {
                return other != stop && qAbs(m_editor->rectAt(other).x() - m_editor->rectAt(stop).x()) <= 1 &&
                       m_editor->rectAt(other).y() == m_editor->rectAt(stop).y();
            });
        };
        for (qsizetype stop : stops) {
            if (sharesItsPlace(stop))
                continue;
            QTextCursor word(reference.document());
            word.setPosition(static_cast<int>(stop));
            word.select(QTextCursor::WordUnderCursor);
            const QPoint at = m_editor->rectAt(stop).center();
            QMouseEvent press(QEvent::MouseButtonDblClick, at, m_editor->viewport()->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(m_editor->viewport(), &press);
            QTest::mouseRelease(m_editor->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(std::pair(m_editor->selectionStart(), m_editor->selectionEnd()),
                     std::pair(qsizetype(word.selectionStart()), qsizetype(word.selectionEnd())));
        }
    }

    // The caret stands where Qt's own layout of the same line puts it, at
    // every stop: shaped scripts, right-to-left and mixed lines, emoji
    // sequences and tabs, alone and deep inside a line of a million units.
    void caretStandsWhereQtsLayoutPutsIt_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::newRow("Slovak, precomposed") << QString::fromUtf8("Čučoriedky ťahajú žĺtok, ďaleko.");
        QTest::newRow("Slovak, letters and carons apart")
            << QString::fromUtf8("C\u030Cuc\u030Coriedky t\u030Cahaju\u0301 z\u030Cl\u0301tok.");
        QTest::newRow("Hebrew with points") << QString::fromUtf8("שָׁלוֹם עוֹלָם");
        QTest::newRow("Arabic") << QString::fromUtf8("مرحبا بالعالم، كيف؟");
        QTest::newRow("left to right with a right-to-left word and digits")
            << QString::fromUtf8("abc שלום 123 def");
        QTest::newRow("right to left with Latin and digits") << QString::fromUtf8("שלום abc 123 עולם!");
        QTest::newRow("Devanagari") << QString::fromUtf8("नमस्ते दुनिया, क्षत्रिय");
        QTest::newRow("Thai") << QString::fromUtf8("สวัสดีครับ ผม");
        QTest::newRow("Chinese") << QString::fromUtf8("我们是中国人。你好");
        QTest::newRow("emoji: skin tone, family, flags, keycaps")
            << QString::fromUtf8("👍🏽 ok 👨‍👩‍👧 🇸🇰🇨🇿 1️⃣#️⃣ 👋🏻!");
        QTest::newRow("tabs") << QString::fromUtf8("a\tbc\t\tšesť\tx");
        QTest::newRow("tabs in a shaped line") << QString::fromUtf8("שלום\tabc\tनमस्ते\t!");
    }
    void caretStandsWhereQtsLayoutPutsIt()
    {
        QFETCH(QString, sample);
        QFont font = m_editor->font();
        font.setKerning(false);
        // Latin words around the sample, half a million units each side.
        const QString filler = QStringLiteral("slovo ").repeated(85000);
        for (const QString& line : {sample, filler + sample + u' ' + filler}) {
            const qsizetype at = line.size() == sample.size() ? 0 : filler.size();
            m_editor->setPlainText(line);
            m_editor->setCursorPosition(at + sample.size() / 2);
            m_editor->ensureCursorVisible();
            QTextLayout reference(line, font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            reference.setTextOption(option);
            reference.beginLayout();
            reference.createLine().setLineWidth(1e9);
            reference.endLayout();
            // From the box's viewport to the line's own x: the lines start
            // after a margin of 4, as in Qt's editors.
            const qreal scrolled = m_editor->horizontalScrollBar()->value() - 4;
            for (int stop = static_cast<int>(at); stop <= at + sample.size();
                 stop = reference.nextCursorPosition(stop)) {
                const qreal expected = reference.lineAt(0).cursorToX(stop);
                const qreal shown = m_editor->rectAt(stop).x() + scrolled;
                QVERIFY2(
                    qAbs(shown - expected) <= 1,
                    qPrintable(
                        QStringLiteral("position %1: %2, Qt %3").arg(stop - at).arg(shown).arg(expected)));
                if (stop == reference.nextCursorPosition(stop))
                    break;
            }
        }
    }

    // A keystroke in a line of megabytes lays out the piece it falls in,
    // not the line; a paint lays out what is on screen.
    void aKeystrokeLaysOutAFewPieces()
    {
        const QString mixed =
            QString::fromUtf8("Žluťoučký kůň שלום مرحبا नमस्ते 👍🏽 ");
        m_editor->setPlainText(mixed.repeated(1024 * 1024 / mixed.size()));
        m_editor->setCursorPosition(m_editor->length() / 2);
        m_editor->ensureCursorVisible();
        m_editor->viewport()->repaint();
        const quint64 before = m_editor->piecesLaidOut();
        QTest::keyClick(m_editor, Qt::Key_X);
        m_editor->viewport()->repaint();
        QVERIFY2(m_editor->piecesLaidOut() - before <= 3,
                 qPrintable(QString::number(m_editor->piecesLaidOut() - before)));
        QCOMPARE(m_editor->text().at(m_editor->cursorPosition() - 1), u'x');
    }

    // Inside a line Qt shapes, the composition is shaped with the letters
    // around it: drawn without looks of its own and without its caret, the
    // line is the one with the composition written in.
    void preeditInAShapedLineIsShapedWithIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("at");
        QTest::newRow("Devanagari") << QString::fromUtf8("नमस्ते दुनिया") << 7;
        // (Qt shapes a composition as a run of its own: Arabic composed
        // into an Arabic word joins a little differently from the letters
        // written.)
        QTest::newRow("inside an Arabic word in a left-to-right line")
            << QString::fromUtf8("abc مرحبا def") << 6;
        QTest::newRow("Hebrew, right to left") << QString::fromUtf8("שלום עולם") << 5;
    }
    void preeditInAShapedLineIsShapedWithIt()
    {
        QFETCH(QString, text);
        QFETCH(int, at);
        const QString preedit = QStringLiteral("xy");
        m_editor->setPlainText(text);
        m_editor->setCursorPosition(at);
        QList<QInputMethodEvent::Attribute> attributes{
            {QInputMethodEvent::Cursor, 0, 0, QVariant()},
            {QInputMethodEvent::TextFormat, 0, 2, QVariant(QTextFormat(QTextCharFormat()))}};
        QInputMethodEvent event(preedit, attributes);
        QCoreApplication::sendEvent(m_editor, &event);
        QCOMPARE(m_editor->text(), text);
        const QImage composing = m_editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        MemoEditor written;
        written.setFont(m_editor->font());
        written.resize(m_editor->size());
        written.setPlainText(QString(text).insert(at, preedit));
        QCOMPARE(composing, written.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
        // Its caret, between its letters, stands where the written line has it.
        attributes[0] = {QInputMethodEvent::Cursor, 1, 1, QVariant()};
        QInputMethodEvent moved(preedit, attributes);
        QCoreApplication::sendEvent(m_editor, &moved);
        QCOMPARE(m_editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().x() - m_editor->viewport()->x(),
                 written.rectAt(at + 1).x());
    }

    // A letter composed by the input method is typing: it joins the run
    // the keys started, and one undo takes both back.
    void inputMethodCommitIsTyping()
    {
        QTest::keyClicks(m_editor, "ab");
        QInputMethodEvent compose(QString(), {});
        compose.setCommitString(QString::fromUtf8("ľ"));
        QCoreApplication::sendEvent(m_editor, &compose);
        QCOMPARE(m_editor->text(), QString::fromUtf8("abľ"));
        QCOMPARE(m_editor->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("abľ"));
        QCOMPARE(m_editor->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
        m_editor->undoLastEdit();
        QCOMPARE(m_editor->text(), QString());
    }

    // What an input method composes is drawn at the caret in the looks it
    // asks for, pushing the rest of the line right, with the caret where
    // it says. It joins the text only when committed, as one piece of
    // typing that one undo takes back.
    void preeditIsDrawnAtTheCaretUntilCommitted_data()
    {
        QTest::addColumn<QVariant>("format");
        QTest::addColumn<bool>("underlined");
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        QTextCharFormat background;
        background.setBackground(Qt::yellow);
        QTest::newRow("underlined as the input method asks") << QVariant(QTextFormat(underline)) << true;
        QTest::newRow("underlined when it gives no looks") << QVariant() << true;
        QTest::newRow("not underlined when its looks have none")
            << QVariant(QTextFormat(background)) << false;
    }
    void preeditIsDrawnAtTheCaretUntilCommitted()
    {
        QFETCH(QVariant, format);
        QFETCH(bool, underlined);
        setUp(QStringLiteral("ab|c"));
        const quint64 revision = m_editor->revision();
        const QRect caret = m_editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const auto compose = [this, &format](bool caretShown) {
            QList<QInputMethodEvent::Attribute> attributes{
                {QInputMethodEvent::Cursor, 1, caretShown ? 1 : 0, QVariant()}};
            if (format.isValid())
                attributes.append({QInputMethodEvent::TextFormat, 0, 2, format});
            QInputMethodEvent event(QStringLiteral("ab"), attributes);
            QCoreApplication::sendEvent(m_editor, &event);
        };
        compose(true);
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));
        QCOMPARE(m_editor->revision(), revision);
        QVERIFY(!m_editor->canUndo());
        QFont font = m_editor->font();
        font.setKerning(false);
        QTextLayout reference(QStringLiteral("ab"), font);
        reference.beginLayout();
        reference.createLine();
        reference.endLayout();
        const QRect inside = m_editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(qAbs(inside.x() - caret.x() - reference.lineAt(0).cursorToX(1)) <= 1,
                 qPrintable(QStringLiteral("caret at %1, from %2").arg(inside.x()).arg(caret.x())));
        QCOMPARE(inside.y(), caret.y());

        // Drawn with its caret hidden, the line is the text with the preedit
        // written in, but for the looks of the preedit.
        compose(false);
        const QImage composing = m_editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        MemoEditor written;
        written.setFont(m_editor->font());
        written.resize(m_editor->size());
        written.setPlainText(QStringLiteral("ababc"));
        const QImage plain = written.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(composing.size(), plain.size());
        const int preeditFrom = m_editor->rectAt(2).x();
        const int preeditTo = written.rectAt(4).x();
        const auto columns = [](const QImage& image, int from, int to) {
            return image.copy(from, 0, to - from, image.height());
        };
        // A pixel of room each side: the preedit starts between two pixels.
        QCOMPARE(columns(composing, 0, preeditFrom - 1), columns(plain, 0, preeditFrom - 1));
        QCOMPARE(columns(composing, preeditTo + 1, composing.width()),
                 columns(plain, preeditTo + 1, plain.width()));
        const auto hasUnderline = [&](const QImage& image) {
            for (int y = 0; y < image.height(); ++y) {
                bool dark = true;
                for (int x = preeditFrom + 1; x < preeditTo - 1 && dark; ++x)
                    dark = qGray(image.pixel(x, y)) < 128;
                if (dark)
                    return true;
            }
            return false;
        };
        QVERIFY(!hasUnderline(plain));
        QCOMPARE(hasUnderline(composing), underlined);

        QInputMethodEvent commit(QString(), {});
        commit.setCommitString(QString::fromUtf8("č"), -1, 1);
        QCoreApplication::sendEvent(m_editor, &commit);
        QCOMPARE(shown(), QString::fromUtf8("ač|c"));
        QCOMPARE(m_editor->inputMethodQuery(Qt::ImCursorRectangle).toRect(),
                 m_editor->rectAt(2).translated(m_editor->viewport()->pos()));
        m_editor->undoLastEdit();
        QCOMPARE(shown(), QStringLiteral("ab|c"));
    }

    // The range a commit replaces is counted from the caret as in Qt's own
    // editor, after a selection has gone; a composition too starts by
    // taking the selection's place.
    void inputMethodEditsAsQtsEditorDoes_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("replacementStart");
        QTest::addColumn<int>("replacementLength");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("preedit");
        QTest::newRow("the letter before the caret") << "ab|c" << -1 << 1 << QString::fromUtf8("č") << "";
        QTest::newRow("letters after the caret") << "a|bcd" << 1 << 2 << "x"
                                                 << "";
        QTest::newRow("the letter at the caret") << "a|bcd" << 0 << 1 << "x"
                                                 << "";
        QTest::newRow("letters around the caret") << "ab|cd" << -1 << 2 << "xyz"
                                                  << "";
        QTest::newRow("letters around the caret, nothing put in") << "ab|cd" << -1 << 2 << ""
                                                                  << "";
        QTest::newRow("on another line") << "ab\nc|d" << -3 << 1 << "y"
                                         << "";
        QTest::newRow("a selection goes first") << "a|bc|d" << -1 << 1 << QString::fromUtf8("ď") << "";
        QTest::newRow("a composition over a selection") << "a|bc|d" << 0 << 0 << ""
                                                        << "x";
    }
    void inputMethodEditsAsQtsEditorDoes()
    {
        QFETCH(QString, before);
        QFETCH(int, replacementStart);
        QFETCH(int, replacementLength);
        QFETCH(QString, commit);
        QFETCH(QString, preedit);
        setUp(before);
        QPlainTextEdit reference;
        reference.setPlainText(m_editor->text());
        QTextCursor cursor = reference.textCursor();
        cursor.setPosition(static_cast<int>(m_editor->anchorPosition()));
        cursor.setPosition(static_cast<int>(m_editor->cursorPosition()), QTextCursor::KeepAnchor);
        reference.setTextCursor(cursor);
        for (QWidget* box : {static_cast<QWidget*>(m_editor), static_cast<QWidget*>(&reference)}) {
            QInputMethodEvent event(preedit, {});
            event.setCommitString(commit, replacementStart, replacementLength);
            QCoreApplication::sendEvent(box, &event);
        }
        QCOMPARE(m_editor->text(), reference.toPlainText());
        QCOMPARE(m_editor->cursorPosition(), reference.textCursor().position());
        QCOMPARE(m_editor->hasSelection(), reference.textCursor().hasSelection());
    }

    // A preedit lasts while the input method composes: the text changed by
    // other means or the focus gone, it is no longer drawn.
    void preeditGoesWhenTheTextChangesOrTheFocusLeaves()
    {
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor));
        const std::pair<const char*, std::function<void()>> ends[] = {
            {"an inserted text", [this] { m_editor->insertText(QStringLiteral("x")); }},
            {"an undo", [this] { m_editor->undoLastEdit(); }},
            {"new text", [this] { m_editor->setPlainText(QStringLiteral("new")); }},
            {"the focus leaving", [this] { m_editor->clearFocus(); }},
        };
        for (const auto& [end, run] : ends) {
            m_editor->setFocus();
            QInputMethodEvent compose(QStringLiteral("xyz"), {});
            QCoreApplication::sendEvent(m_editor, &compose);
            QVERIFY2(m_editor->cursorRect() != m_editor->rectAt(m_editor->cursorPosition()), end);
            run();
            QVERIFY2(m_editor->cursorRect() == m_editor->rectAt(m_editor->cursorPosition()), end);
        }
    }

    // The input method's candidate window follows the caret: every move,
    // edit, composition and scroll tells it where the caret went.
    void inputMethodFollowsTheCaret()
    {
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor));
        QCOMPARE(QGuiApplication::focusObject(), m_editor);
        m_editor->setPlainText(QString(2000, u'a') + QStringLiteral("\nb"));
        QSignalSpy told(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
        const auto compose = [this](const QString& preedit) {
            QInputMethodEvent event(preedit, {});
            QCoreApplication::sendEvent(m_editor, &event);
        };
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"a caret move", [this] { m_editor->setCursorPosition(1); }},
            {"typing", [this] { QTest::keyClick(m_editor, Qt::Key_X); }},
            {"a preedit", [&] { compose(QStringLiteral("xyz")); }},
            {"the preedit ended", [&] { compose(QString()); }},
            {"a scroll", [this] { m_editor->horizontalScrollBar()->setValue(40); }},
            {"an undo", [this] { m_editor->undoLastEdit(); }},
        };
        for (const auto& [change, run] : changes) {
            const qsizetype count = told.count();
            run();
            QVERIFY2(told.count() > count, change);
            QVERIFY2(QGuiApplication::inputMethod()->cursorRectangle().toRect() ==
                         m_editor->inputMethodQuery(Qt::ImCursorRectangle).toRect(),
                     change);
        }
    }

    // An input method is shown a window of the line around the caret, never
    // a long line whole, and never half a surrogate pair at its edges.
    void inputMethodSeesTheTextAroundTheCaret()
    {
        const QString clef = QString::fromUcs4(U"\U0001D11E");
        // The caret between x and y, a window's reach from it in the middle
        // of a pair either way.
        const QString line = clef.repeated(1500) + QStringLiteral("xy") + clef.repeated(1500);
        m_editor->setPlainText(QStringLiteral("first\n") + line + QStringLiteral("\nlast"));
        const qsizetype caret = 6 + 3001;
        m_editor->setSelection(caret - 3, caret);
        const QString around = m_editor->inputMethodQuery(Qt::ImSurroundingText).toString();
        QVERIFY(around.size() > 1000 && around.size() < 2100);
        QVERIFY(!around.front().isLowSurrogate() && !around.back().isHighSurrogate());
        const int at = m_editor->inputMethodQuery(Qt::ImCursorPosition).toInt();
        QCOMPARE(around.left(at), m_editor->text().mid(caret - at, at));
        QCOMPARE(m_editor->inputMethodQuery(Qt::ImAnchorPosition).toInt(), at - 3);
        QCOMPARE(m_editor->inputMethodQuery(Qt::ImCurrentSelection).toString(), m_editor->selectedText());
        QCOMPARE(m_editor->inputMethodQuery(Qt::ImTextBeforeCursor).toString() +
                     m_editor->inputMethodQuery(Qt::ImTextAfterCursor).toString(),
                 around);
    }

    void screenReadersReadAndEditTheText()
    {
        m_editor->setAccessibleName(QStringLiteral("Text to convert"));
        m_editor->setPlainText(QStringLiteral("one\ntwo"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_editor);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Text to convert"));
        QVERIFY(accessible->state().multiLine && accessible->state().editable);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), 7);
        QCOMPARE(text->text(4, 7), QStringLiteral("two"));
        text->setSelection(0, 0, 3);
        QCOMPARE(m_editor->selectedText(), QStringLiteral("one"));
        accessible->editableTextInterface()->replaceText(4, 7, QStringLiteral("2"));
        QCOMPARE(m_editor->text(), QStringLiteral("one\n2"));
        m_editor->setReadOnly(true);
        accessible->editableTextInterface()->deleteText(0, 3);
        QCOMPARE(m_editor->text(), QStringLiteral("one\n2"));
    }
};

QTEST_MAIN(MemoEditorTest)
#include "MemoEditorTest.moc"
