// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "GuardedCall.h"
#include "MessageBox.h"
#include "ModalBoxes.h"
#include "ProgramWindowsTest.h"
#include "RegisterControls.h"
#include "StandardClasses.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "about.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace quilmo;
using namespace quilmo::platform;

// Drives the main window as a user does, by keys typed into the text box and by running its
// commands, then compares the text, the status bar, the clipboard and the boxes shown. All tests
// share the one Form1 made in initTestCase() and the global Pairs table, which init() puts back
// before each test. Commands that open a box or a window block until it closes, so the answer is
// arranged before the command runs.
class MainWindowTest : public QObject
{
    Q_OBJECT

    MemoEditor* editor() const { return Form1->Memo1->editor(); }
    QString status() const { return Form1->StatusBar1->SimpleText(); }

private slots:
    void initTestCase()
    {
        QVERIFY(CreateProgramWindows());
        QVERIFY(Form1->Memo1 && Form1->StatusBar1 && Form1->A_Convert);
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1));
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1->widget()));
    }

    // Qt Test calls this before every test function and again for every data row, so no row sees
    // the text or the table left by the one before.
    void init()
    {
        editor()->clear();
        // Needed because setDefaultsAskedAndAnswered() cuts Pairs down to one pair, which would
        // leave later conversions with nothing useful to map.
        quilmo::set_default(Pairs);
    }

    void startsEmptyAskingForText()
    {
        QCOMPARE(Form1->Caption(), QStringLiteral("Tamborel"));
        QCOMPARE(Form1->widget()->size(), QSize(652, 473));
        // A QWidget's minimum size leaves out the window frame, so the frame's width and height
        // are taken off 472 by 200.
        QCOMPARE(Form1->widget()->minimumSize(), QSize(472 - kFrameWidth, 200 - kFrameHeight));
        QCOMPARE(status(), QStringLiteral("Enter text to convert"));
        QCOMPARE(Pairs.PairCount(), 46);
    }

    void countsCharactersTwoPerLineBreak()
    {
        editor()->setFocus();
        QTest::keyClicks(editor(), "abc");
        QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), "def");
        // 3 letters, 2 for the line break and 3 letters make 8.
        QCOMPARE(status(), QStringLiteral("8 characters"));
        editor()->setPlainText("x");
        // End puts the caret behind the x; at the start of the text, Backspace would have nothing
        // to delete and the status would not change.
        QTest::keyClick(editor(), Qt::Key_End);
        QTest::keyClick(editor(), Qt::Key_Backspace);
        QCOMPARE(status(), QStringLiteral("Enter text to convert"));
    }

    void countsEachKindOfLineBreakAsTwo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("count");
        QTest::newRow("CR LF") << QStringLiteral("abc\r\ndef") << QStringLiteral("8 characters");
        QTest::newRow("LF") << QStringLiteral("abc\ndef") << QStringLiteral("8 characters");
        QTest::newRow("paragraph separator")
            << QStringLiteral("abc\u2029def") << QStringLiteral("8 characters");
        // CR, CR LF and LF are three breaks of two each, which gives 6. Taking the first two CRs
        // as one break, or CR LF as two, would give another count.
        QTest::newRow("lone CR, CR LF, lone LF")
            << QStringLiteral("\r\r\n\n") << QStringLiteral("6 characters");
        // 1 letter and 2 for the break: a break with no text after it counts too.
        QTest::newRow("trailing break") << QStringLiteral("x\n") << QStringLiteral("3 characters");
        // Counted as the box stores the text: a character beyond U+FFFF is two.
        QTest::newRow("beyond U+FFFF") << QStringLiteral("kůň 😀") << QStringLiteral("6 characters");
    }
    void countsEachKindOfLineBreakAsTwo()
    {
        QFETCH(QString, text);
        QFETCH(QString, count);
        editor()->setPlainText(text);
        QCOMPARE(status(), count);
    }

    void convertIsOneUndoableEditThatKeepsUnmappedCharacters()
    {
        // Holds characters the table does not map as well: a no-break space, a tab, the euro sign,
        // low and high quotes, Cyrillic letters and a character beyond U+FFFF. All of them must
        // come through unchanged.
        const QString original = QStringLiteral("Šťastný nový rok,\u00A0Žluťoučký\tkůň € „x“ Привет 😀");
        editor()->setPlainText(original);
        Form1->A_Convert->Execute();
        QCOMPARE(Form1->Memo1->text(),
                 QStringLiteral("Stastny novy rok,\u00A0Zlutoucky\tkun € „x“ Привет 😀"));
        QCOMPARE(status(), QStringLiteral("Work done!"));
        // A single undo has to bring back the whole text, though many letters in different places
        // were replaced.
        Form1->A_Undo->Execute();
        QCOMPARE(Form1->Memo1->text(), original);
    }

    void convertTakesDecomposedLetters()
    {
        // As macOS file names give it: c and a combining caron. The count
        // stays one per UTF-16 character, the mark included.
        editor()->setPlainText(QStringLiteral("c\u030Cesky Z\u030Clut\u030Couc\u030Cky\u0301"));
        // 15 letters and spaces plus 5 combining marks make 20. After the conversion the marks are
        // gone and 15 characters are left.
        QCOMPARE(status(), QStringLiteral("20 characters"));
        Form1->A_Convert->Execute();
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("cesky Zlutoucky"));
    }

    void convertWithNothingToChangeWritesNothing()
    {
        editor()->setPlainText("plain text\nline two");
        // A selection in the middle of the text shows a rewrite at once, since putting the same
        // text in again would move or drop it.
        editor()->setSelection(3, 7);
        // Comparing the text alone would miss a rewrite with equal content; the revision number
        // shows that no edit took place.
        const quint64 revision = editor()->revision();
        Form1->A_Convert->Execute();
        QCOMPARE(editor()->revision(), revision);
        QCOMPARE(editor()->selectionStart(), 3);
        QCOMPARE(editor()->selectionEnd(), 7);
        QCOMPARE(status(), QStringLiteral("Work done!"));
    }

    void convertOnEmptyTextShowsTheErrorBox()
    {
        // The list holds one answer for each box expected, in order. The command runs inside the
        // call, since it does not return until its box has been answered.
        const QList<ShownBox> shown = boxesAnswered({IDOK}, [] { Form1->A_Convert->Execute(); });
        QCOMPARE(shown.size(), 1);
        const ShownBox& seen = shown.first();
        QCOMPARE(seen.caption, QStringLiteral("Error"));
        QCOMPARE(seen.text, QStringLiteral("There is no text to be converted!"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(status(), QStringLiteral("Error: No text entered"));
    }

    void clearAllThenUndo()
    {
        editor()->setPlainText("keep me");
        Form1->A_Clear->Execute();
        QVERIFY(Form1->Memo1->text().isEmpty());
        QCOMPARE(status(), QStringLiteral("Ready - enter text to convert"));
        // Clearing must be an edit that can be undone, not a reset that drops the undo step along
        // with the text.
        Form1->A_Undo->Execute();
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("keep me"));
    }

    void undoIsOneStepThatUndoingTakesBack()
    {
        const QString original = QStringLiteral("Žltý kôň");
        QGuiApplication::clipboard()->setText(original);
        editor()->setFocus();
        Form1->A_Paste->Execute();
        Form1->A_Convert->Execute();
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("Zlty kon"));
        // The first undo takes back the conversion, the second takes back that undo, the third
        // repeats the first. The paste is never undone, because only the latest edit is held as a
        // step.
        for (const QString& expected : {original, QStringLiteral("Zlty kon"), original}) {
            Form1->A_Undo->Execute();
            QCOMPARE(Form1->Memo1->text(), expected);
        }

        // A run of typing is one edit; moving the caret ends the run.
        editor()->setPlainText(QString());
        QTest::keyClicks(editor(), "ab");
        QTest::keyClick(editor(), Qt::Key_Left);
        // Typed between a and b, since Left moved the caret back by one. That move ended the first
        // run, so the next undo removes only xy and leaves ab.
        QTest::keyClicks(editor(), "xy");
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("axyb"));
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("ab"));
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("axyb"));
        // A key that changes nothing keeps the step there is.
        QTest::keyClick(editor(), Qt::Key_Home);
        QTest::keyClick(editor(), Qt::Key_Backspace);
        // Alt+Backspace works as a second undo key: it turns axyb into ab. The plain Backspace
        // before it, pressed at the start of the text, deleted nothing and so must not have
        // replaced the step.
        QTest::keyClick(editor(), Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("ab"));
    }

    void altLettersAndTabNeverTypeIntoTheText()
    {
        editor()->setFocus();
        editor()->setPlainText("x");
        QTest::keyClick(editor(), Qt::Key_End);
        QTest::keyClick(editor(), Qt::Key_Q, Qt::AltModifier);
        QTest::keyClick(editor(), Qt::Key_1, Qt::AltModifier);
        // Tab, alone or with Ctrl, must leave the text alone like the Alt keys; a tab character
        // put in here would make the final comparison fail.
        QTest::keyClick(editor(), Qt::Key_Tab);
        QTest::keyClick(editor(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("x"));
    }

    void messageBoxButtonsAnswerToTheirLetters_data()
    {
        // The casts in the rows matter: QTest::addColumn and the << operator compare types, so
        // each value must have exactly the type of its column.
        QTest::addColumn<unsigned>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("N answers No") << unsigned(MB_YESNO) << int(Qt::Key_N) << int(IDNO);
        // MB_DEFBUTTON2 makes No the default button, so an answer of Yes can only come from the
        // letter. In the row above, Yes is the default and N has to overrule it.
        QTest::newRow("Y answers Yes") << unsigned(MB_YESNO | MB_DEFBUTTON2) << int(Qt::Key_Y) << int(IDYES);
        QTest::newRow("C answers Cancel") << unsigned(MB_OKCANCEL) << int(Qt::Key_C) << int(IDCANCEL);
    }
    void messageBoxButtonsAnswerToTheirLetters()
    {
        QFETCH(unsigned, buttons);
        QFETCH(int, key);
        QFETCH(int, answer);
        // Queued before MessageBox() is called, because that call blocks; the timer then fires
        // inside the box's own event loop.
        QTimer::singleShot(0, [key] {
            // A box with no owner blocks no window, so it is no modal widget.
            QWidget* box = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                box = qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible() ? window : box;
            QVERIFY(box != nullptr);
            QTest::keyClick(box, Qt::Key(key));
        });
        // Returns only once the key press has closed the box, and gives the ID of the button
        // chosen.
        QCOMPARE(MessageBox(nullptr, QStringLiteral("?"), QStringLiteral("Confirm"), buttons), answer);
    }

    void barsTakeTheirDesignsColors()
    {
        const QColor highlight(226, 225, 219);
        for (QWidget* bar : {static_cast<QWidget*>(Form1->ActionMainMenuBar1->menuBar()),
                             static_cast<QWidget*>(Form1->ActionToolBar1->toolBar())}) {
            QCOMPARE(bar->palette().color(QPalette::Window), highlight);
            // The palette alone does not prove that the style paints with it, so a pixel is read
            // as well: 3 in from the right edge, at half the height.
            const QImage image = bar->grab().toImage();
            QCOMPARE(image.pixelColor(image.width() - 3, image.height() / 2), highlight);
        }
        // The buttons must not inherit the highlight colour of the bar they sit on.
        for (QToolButton* button : Form1->ActionToolBar1->toolBar()->findChildren<QToolButton*>())
            QCOMPARE(button->palette().color(QPalette::Button), toQColor(clBtnFace));
    }

    void copyAllCollapsesTheSelection()
    {
        editor()->setPlainText("copy\nall");
        Form1->A_Copy->Execute();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copy\nall"));
        // The command takes the whole text without a selection made first, and must leave none
        // behind that the next key typed would replace.
        QVERIFY(!editor()->hasSelection());
        QCOMPARE(editor()->cursorPosition(), 0);
    }

    void setDefaultsAskedAndAnswered_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("pairsAfter");
        QTest::newRow("Cancel keeps the table") << int(IDCANCEL) << 1;
        QTest::newRow("OK resets the table") << int(IDOK) << 46;
    }
    void setDefaultsAskedAndAnswered()
    {
        QFETCH(int, answer);
        QFETCH(int, pairsAfter);
        // One pair that differs from the defaults makes the outcomes easy to tell apart: the count
        // stays 1 if the table is kept and becomes 46 if it is reset.
        Pairs.setLength(0);
        Pairs.append('a', 'b');
        // OK brings a second box, which says it is done.
        const QList<int> answers = answer == IDOK ? QList<int>{IDOK, IDOK} : QList<int>{answer};
        const QList<ShownBox> shown = boxesAnswered(answers, [] { Form1->A_set_default->Execute(); });
        QCOMPARE(Pairs.PairCount(), pairsAfter);
        // Cancel must show the question alone, and OK the question and the notice after it.
        QCOMPARE(shown.size(), answers.size());
        const ShownBox& question = shown.first();
        QCOMPARE(question.caption, QStringLiteral("Confirm"));
        QCOMPARE(question.text, QStringLiteral("Press OK to to set default character list"));
        QCOMPARE(question.icon, QMessageBox::Question);
        if (answer == IDOK) {
            const ShownBox& information = shown.last();
            QCOMPARE(information.caption, QStringLiteral("Information"));
            QCOMPARE(information.text, QStringLiteral("List set to default !"));
        }
    }

    void shortcutsWorkFromInsideTheTextBox()
    {
        editor()->setFocus();
        editor()->setPlainText("čaj");
        QTest::keyClick(editor(), Qt::Key_C, Qt::AltModifier);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("caj"));
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("čaj"));

        // Alt+E opens the characters editor, not the Edit menu.
        bool editorShown = false;
        // The timer can fire only while events are being processed, so it is set before the key
        // that opens the editor. It notes that Form2 is visible, then closes it so that the key
        // press can return.
        QTimer::singleShot(0, [&] {
            editorShown = Form2->widget()->isVisible();
            Form2->Close();
        });
        QTest::keyClick(editor(), Qt::Key_E, Qt::AltModifier);
        QVERIFY(editorShown);
        QVERIFY(!Form2->widget()->isVisible());
    }

    void exitHintShowsInTheStatusBar()
    {
        QAction* exitCommand = nullptr;
        for (QAction* action : Form1->ActionToolBar1->toolBar()->actions()) {
            if (action->toolTip() == u"Exit")
                exitCommand = action;
        }
        QVERIFY(exitCommand != nullptr);
        // hover() sends the signal that the mouse pointer over the button would cause, without
        // running the command, which would quit the program.
        exitCommand->hover();
        QCOMPARE(status(), QStringLiteral("Quits the application"));
    }

    void errorInAHandlerGoesToTheErrorBox()
    {
        // guardedCall() has to catch the exception and show its text in a box; if it let the
        // exception through, the test program would end here.
        const QList<ShownBox> shown = boxesAnswered(
            {IDOK}, [] { guardedCall([] { throw std::runtime_error("Something went wrong"); }); });
        QCOMPARE(shown.size(), 1);
        const ShownBox& seen = shown.first();
        QCOMPARE(seen.caption, QStringLiteral("Quilmo"));
        QCOMPARE(seen.text, QStringLiteral("Something went wrong."));
        // The last character is compared with the full stop by its code, and only one that sorts
        // after it gets a stop added. The g of "wrong" above does, the stop itself does not.
        QCOMPARE(withFullStop("Done."), QStringLiteral("Done."));
        QCOMPARE(withFullStop("Done!"), QStringLiteral("Done!")); // '!' sorts before '.'
        QCOMPARE(withFullStop("Why?"), QStringLiteral("Why?."));  // '?' sorts after it
    }
};

int main(int argc, char** argv)
{
    return runProgramWindowsTest<MainWindowTest>(argc, argv);
}

#include "MainWindowTest.moc"
