// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "Bevel.h"
#include "BitBtn.h"
#include "ComboBox.h"
#include "DesignLimits.h"
#include "Exception.h"
#include "Form.h"
#include "GroupBox.h"
#include "Image.h"
#include "ImageList.h"
#include "Label.h"
#include "MaskEdit.h"
#include "ModalBoxes.h"
#include "PictureIcon.h"
#include "PictureSet.h"
#include "PlatformTexts.h"
#include "RadioGroup.h"
#include "Reader.h"
#include "ResourceModule.h"
#include "StandardClasses.h"
#include "Timer.h"
#include "ZipArchive.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quilmo::platform;

namespace {

// Each line pairs a number with a text, and the whole block becomes the STRINGS entry of the test
// module. The tests compare finished messages word for word, so a changed text here needs the same
// change in the expected strings. In the line with two %s, the first takes the place of the error
// and the second the reason.
const QByteArray kStrings = "65184 OK\n"
                            "65185 Cancel\n"
                            "65220 Property %s does not exist\n"
                            "65221 Invalid property value\n"
                            "65222 Error reading %s: %s\n"
                            "65224 Invalid input value.  Use escape key to abandon changes\n";

// The window that init() builds before each test. Its names, sizes and texts are repeated as
// literals in the tests, so the two must change together. ButtonClick, TimerTick and
// ButtonKeyPress are matched by name to the slots of TTestForm. A character given by number joins
// the quoted pieces beside it: 'Slovensk'#253 is "Slovensk" followed by U+00FD.
const QByteArray kDesign = R"(object Form1: TTestForm
  Width = 400
  Height = 300
  Caption = 'Controls'
  object GroupBox1: TGroupBox
    Left = 8
    Top = 8
    Width = 150
    Height = 113
    Caption = ' Browse characters '
    object ComboBox1: TComboBox
      Left = 16
      Top = 30
      Width = 70
      Height = 23
      Style = csDropDownList
      ItemHeight = 15
      Items.Strings = (
        'a - b'
        'c - d')
      ItemIndex = 1
    end
    object BitBtn2: TBitBtn
      Left = 16
      Top = 64
      Width = 69
      Height = 25
      Caption = '&Delete'
      Glyph = 'glyph.bmp'
      NumGlyphs = 2
      OnClick = ButtonClick
    end
  end
  object MaskEdit1: TMaskEdit
    Left = 170
    Top = 30
    Width = 47
    Height = 23
    EditMask = 'C - C;1;_'
    MaxLength = 5
    Text = '  -  '
  end
  object RadioGroup1: TRadioGroup
    Left = 170
    Top = 60
    Width = 161
    Height = 89
    Caption = ' Choose language '
    Items.Strings = (
      'English'
      'Slovensk'#253
      #268'esky')
    ItemIndex = 0
  end
  object BitBtn1: TBitBtn
    Left = 88
    Top = 136
    Width = 75
    Height = 25
    Kind = bkOK
    OnKeyPress = ButtonKeyPress
  end
  object Label1: TLabel
    Left = 8
    Top = 170
    Caption = '&File'
    OnClick = ButtonClick
  end
  object Bevel1: TBevel
    Left = 8
    Top = 200
    Width = 170
    Height = 10
    Shape = bsBottomLine
  end
  object Timer1: TTimer
    Interval = 5
    OnTimer = TimerTick
  end
end
)";

// Two 16 by 16 images side by side on a teal background: a red square
// (normal) and a blue one (disabled).
QByteArray glyphBitmap()
{
    // The width is twice the height because the design says NumGlyphs = 2, which cuts the strip
    // into two 16 by 16 images. The squares cover pixels 4 to 11, so a test can read (8, 8) for
    // the image's colour and (0, 0) or (15, 15) for the background.
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 128));
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) {
            image.setPixelColor(x, y, Qt::red);
            // The second image starts at column 16, so its square covers columns 20 to 27 of the
            // strip.
            image.setPixelColor(x + 16, y, Qt::blue);
        }
    }
    // Declared before the buffer that writes into it, so it outlives the buffer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A 1 by 1 GIF whose one pixel is of the transparent index 0, which stands
// for green (10, 200, 30).
// Only the header of a PNG picture of 16384 x 16384 pixels: a gigabyte once
// decoded.
const QByteArray kHugePngHeader("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x40\x00\x00\x00\x40\x00"
                                "\x08\x06\x00\x00\x00\xA9\xC8\x10\x84",
                                33);

// The same pixel gives two answers: the stated green when transparency is ignored, alpha 0 when it
// is honoured. One pixel is therefore enough to tell the two settings of Transparent apart.
const QByteArray kDotGif =
    QByteArray::fromHex("474946383961010001008000000ac81effffff21f90401000000002c0000000001000100000202"
                        "4401003b");

// A design applied again to the window it built, the way a language switch
// re-reads every window.
class InheritedReader : public TReader
{
public:
    using TReader::TReader;

protected:
    // Marks every object of the design as one that exists already, so that the reader updates the
    // component of that name instead of adding a second one.
    void ReadPrefix(int& flags, int& childPos) override
    {
        // The base call comes first because it fills flags from the design; a bit set before it
        // could be overwritten.
        TReader::ReadPrefix(flags, childPos);
        flags |= ffInherited;
    }
};

} // namespace

// The window class that the designs name, and the receiver of their events. Its slots carry the
// names the designs use for handlers, and they do nothing but record what arrived, so a test can
// read the outcome from plain fields afterwards.
class TTestForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;

    int clicks = 0;
    // Compared by address and not owned. It shows which component a handler was told about, which
    // the click count alone cannot.
    QObject* lastSender = nullptr;
    int ticks = 0;
    QString keys;

public slots:
    void ButtonClick(QObject* sender)
    {
        ++clicks;
        lastSender = sender;
    }
    void TimerTick(QObject*) { ++ticks; }
    // Appends the character itself, so control characters such as Esc are recorded beside the
    // printable ones.
    void ButtonKeyPress(QObject*, QChar* key) { keys += *key; }
};

// Qt Test runs initTestCase() once, then init() and cleanup() around each test and around each row
// of a test that has a _data function. Tests of the shared design work on m_form; tests of a
// faulty or oversized design build a window of their own, so that a failed read cannot leave
// m_form half changed. Column names declared in a _data function must match those fetched in the
// test of the same name.
class ControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void designBuildsTheComponentTree();
    void comboBoxSelectionSurvivesEditing();
    void rereadReplacesRadioItemsAndSelection();
    void maskEditText_data();
    void maskEditText();
    void maskEditTakesClipboardAndMenuEdits_data();
    void maskEditTakesClipboardAndMenuEdits();
    void maskEditRefusesToLoseFocusWhileIncomplete();
    void okButtonTakesEnterAndClosesWithOk();
    void handlersBoundByNameFireOnClick();
    void glyphHoldsNormalAndDisabledImages();
    void imageShowsGifTransparencyOnlyWhenTransparent();
    void designErrorsNameTheProperty_data();
    void designErrorsNameTheProperty();
    void sizesInADesignAreBoundedToAScreen();
    void windowsAreHeldToTheAvailableScreen_data();
    void windowsAreHeldToTheAvailableScreen();
    void anchoredControlsFollowAWindowHeldSmaller();
    void picturesBeyondTheBudgetAreAnInvalidValue_data();
    void picturesBeyondTheBudgetAreAnInvalidValue();
    void aPictureSetGivesEachScaleItsPicture();
    void longNamesInErrorsAreCutAsMessagesAre();

private:
    // Finds a component of the shared window and ends the whole run if it is missing, so callers
    // use the result without a null test. QVERIFY cannot serve here: it leaves with a plain
    // return, which a function with a return value does not allow.
    template <typename T> T* component(const char* name) const
    {
        T* found = m_form->component<T>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no %s", name);
        return found;
    }
    void showForm();
    // The reader's error for the design read into a new window, or empty.
    QString readingError(const QByteArray& design) const;

    // Set once by initTestCase() and passed to every reader, which finds the texts and pictures of
    // a design through it. Zero stands for a failed registration.
    ModuleHandle m_module = 0;
    // Held by pointer so that it can be created after the test module is registered; as a plain
    // member it would exist before initTestCase() runs.
    std::unique_ptr<TApplication> m_application;
    // Owned by this class: init() creates it and cleanup() deletes it, so pointers to its
    // components are good for one test or data row only.
    TTestForm* m_form = nullptr;
};

void ControlsTest::initTestCase()
{
    // Before the application registers the program's own module, so this
    // one takes its place.
    m_module = ResourceModules::instance().registerProgramModule(
        QCoreApplication::applicationFilePath(),
        makeArchive({{"STRINGS", kStrings},
                     {"glyph.bmp", glyphBitmap()},
                     {"dot.gif", kDotGif},
                     {"huge.png", kHugePngHeader},
                     {"dot.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'><rect "
                                 "width='1' height='1'/></svg>"}}));
    // A failure here makes Qt Test skip the tests themselves, which would otherwise all fail for
    // want of strings and pictures.
    QVERIFY(m_module != 0);
    m_application = std::make_unique<TApplication>();
    registerStandardClasses();
}

// A new window for every test and data row, so a caption, selection or click count changed by one
// cannot reach the next. The reader is a temporary and is gone when this returns; the tests then
// deal with the built window alone.
void ControlsTest::init()
{
    m_form = new TTestForm(nullptr);
    TReader(kDesign, m_module).ReadRootComponent(m_form);
}

void ControlsTest::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

// An empty result means the design was read without an error. Callers compare the result with a
// full message, so a design that is wrongly accepted fails that comparison. The window is deleted
// after either outcome, also when the read stopped halfway through its components.
QString ControlsTest::readingError(const QByteArray& design) const
{
    auto* form = new TTestForm(nullptr);
    QString message;
    try {
        TReader(design, m_module).ReadRootComponent(form);
    } catch (const Exception& error) {
        message = error.message();
    }
    delete form;
    return message;
}

// Waits for the window to be active, not just visible, because the tests that call this depend on
// keyboard focus. They call it again after a message box, which takes the activation away from the
// window.
void ControlsTest::showForm()
{
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form->widget()));
}

void ControlsTest::designBuildsTheComponentTree()
{
    auto* groupBox = component<TGroupBox>("GroupBox1");
    auto* comboBox = component<TComboBox>("ComboBox1");
    auto* deleteButton = component<TBitBtn>("BitBtn2");
    QCOMPARE(comboBox->parentControl(), groupBox);
    QCOMPARE(deleteButton->parentControl(), groupBox);
    QCOMPARE(component<TRadioGroup>("RadioGroup1")->parentControl(), m_form);
    // The Qt widgets must be nested as the components are: a child's position counts from its
    // parent widget, so a wrong parent would shift the control on screen even with correct
    // component links.
    QCOMPARE(comboBox->widget()->parentWidget(), groupBox->widget());
    // Inside a group box, Left and Top count from its own top-left corner.
    QCOMPARE(deleteButton->widget()->geometry(), QRect(16, 64, 69, 25));
    QCOMPARE(groupBox->Caption(), QStringLiteral(" Browse characters "));
    QCOMPARE(comboBox->items(), QStringList({"a - b", "c - d"}));
    QCOMPARE(comboBox->ItemIndex(), 1);
    // The design's csDropDownList style means the user picks from the list and cannot type a text
    // of his own.
    QVERIFY(!static_cast<QComboBox*>(comboBox->widget())->isEditable());
    QCOMPARE(component<TRadioGroup>("RadioGroup1")->items(),
             QStringList({"English", QStringLiteral("Slovensk\u00FD"), QStringLiteral("\u010Cesky")}));
    QCOMPARE(deleteButton->Caption(), QStringLiteral("&Delete"));

    // The label takes its caption's size, the access-key mark not counted.
    auto* label = component<TLabel>("Label1");
    QCOMPARE(label->bounds().topLeft(), QPoint(8, 170));
    QVERIFY(label->bounds().width() > 0 && label->bounds().width() < 65);
    // The design gives the label no width or height, so this rectangle comes from '&File' alone.
    // Setting "File" must give the same one; if the mark were measured too, the two would differ.
    const QRect withMark = label->bounds();
    label->setCaption(QStringLiteral("File"));
    QCOMPARE(label->bounds(), withMark);
    // A longer caption makes the label grow to the right, while its top-left corner stays where
    // the design put it.
    label->setCaption(QStringLiteral("File and more"));
    QVERIFY(label->bounds().width() > withMark.width());
    QCOMPARE(label->bounds().topLeft(), QPoint(8, 170));

    // A lowered bottom line: the shadow row above the highlight row.
    QWidget* bevel = component<TBevel>("Bevel1")->widget();
    // The widget is drawn into an image to read its pixels. With the design's size of 170 by 10,
    // the two samples lie at (5, 8) and (169, 9), which are the last two rows.
    const QImage drawn = bevel->grab().toImage();
    QCOMPARE(drawn.pixel(5, bevel->height() - 2), toQColor(clBtnShadow).rgb());
    QCOMPARE(drawn.pixel(bevel->width() - 1, bevel->height() - 1), toQColor(clBtnHighlight).rgb());

    // Ticks arrive through the event loop, which this macro keeps running while it waits; a plain
    // check straight after the read could come before the first 5 ms interval ends.
    QTRY_VERIFY(m_form->ticks > 0);
    auto* timer = component<TTimer>("Timer1");
    // An interval of zero stops the timer. A bare QTimer treats zero the other way and fires as
    // often as the event loop allows.
    timer->setInterval(0);
    QVERIFY(!timer->isRunning());
}

// Follows the selection through each kind of edit. QComboBox picks an item by itself in some of
// these cases, while this control must report -1 until a selection is made on purpose.
void ControlsTest::comboBoxSelectionSurvivesEditing()
{
    auto* comboBox = component<TComboBox>("ComboBox1");
    comboBox->Clear();
    QCOMPARE(comboBox->ItemIndex(), -1);
    // A bare QComboBox that cannot be edited selects the first item added to an empty list. Here
    // three items are added and the index must still be -1.
    for (const char* item : {"x - y", "p - q", "r - s"})
        comboBox->AddItem(QString::fromLatin1(item));
    QCOMPARE(comboBox->ItemIndex(), -1);
    QCOMPARE(comboBox->Count(), 3);
    QCOMPARE(comboBox->Item(2), QStringLiteral("r - s"));

    comboBox->setItemIndex(1);
    // An item added at the end leaves the selected index alone: it stays 1, which is still "p -
    // q".
    comboBox->AddItem(QStringLiteral("t - u"));
    QCOMPARE(comboBox->ItemIndex(), 1);
    // There are four items now, with indexes 0 to 3, so 4 is just past the end. That clears the
    // selection; it neither keeps the old one nor moves to the last item.
    comboBox->setItemIndex(4);
    QCOMPARE(comboBox->ItemIndex(), -1);

    comboBox->setItemIndex(0);
    // Removes "x - y" at index 0. The next item moves up to index 0 but must not become selected
    // in its place.
    comboBox->DeleteSelected();
    QCOMPARE(comboBox->items(), QStringList({"p - q", "r - s", "t - u"}));
    QCOMPARE(comboBox->ItemIndex(), -1);
    // With nothing selected this changes nothing, so the three items remain.
    comboBox->DeleteSelected();
    QCOMPARE(comboBox->Count(), 3);
}

void ControlsTest::rereadReplacesRadioItemsAndSelection()
{
    auto* radioGroup = component<TRadioGroup>("RadioGroup1");
    auto* okButton = component<TBitBtn>("BitBtn1");
    auto* maskEdit = component<TMaskEdit>("MaskEdit1");
    // The caption and the typed text are changed before the second read, so that the checks can
    // tell what the read replaces from what it leaves alone.
    okButton->setCaption(QStringLiteral("Hotovo"));
    QTest::keyClicks(maskEdit->widget(), QStringLiteral("ab"));
    // If the second read created components instead of finding the old ones, this number would
    // grow.
    const qsizetype componentCount = m_form->components().size();

    // A partial design: it holds three of the window's components and few of their properties, and
    // what it leaves out keeps its state. The list has four items instead of three and another
    // selection, so leftovers of the old list would show up in the counts or the index.
    const QByteArray translated = R"(object Form1: TTestForm
  Caption = 'Ovl'#225'danie'
  object RadioGroup1: TRadioGroup
    Items.Strings = (
      'Anglicky'
      'Slovensky'
      #268'esky'
      'Nemecky')
    ItemIndex = 2
  end
  object MaskEdit1: TMaskEdit
    Text = '  -  '
  end
  object BitBtn1: TBitBtn
    Kind = bkOK
  end
end
)";
    // The pointers taken above stay good over this call because the read works on the existing
    // components.
    InheritedReader(translated, m_module).ReadRootComponent(m_form);

    QCOMPARE(m_form->components().size(), componentCount);
    QCOMPARE(radioGroup->items().size(), 4);
    QCOMPARE(radioGroup->buttons().size(), 4);
    QCOMPARE(radioGroup->buttons().at(3)->text(), QStringLiteral("Nemecky"));
    QCOMPARE(radioGroup->itemIndex(), 2);
    // The index and the checked button are two records of one choice. They are compared after a
    // read, after a click and after a set from code, as each of these starts from a different
    // side.
    QVERIFY(radioGroup->buttons().at(2)->isChecked());
    QCOMPARE(maskEdit->Text(), QStringLiteral("  -  "));
    // A standard kind names the caption only when a button is created.
    QCOMPARE(okButton->Caption(), QStringLiteral("Hotovo"));

    radioGroup->buttons().at(0)->click();
    QCOMPARE(radioGroup->itemIndex(), 0);
    // Qt does not let the checked button of an exclusive group be unchecked directly, so a
    // selection of -1 that leaves no button checked takes more than setChecked(false).
    radioGroup->setItemIndex(-1);
    QCOMPARE(radioGroup->itemIndex(), -1);
    QVERIFY(!radioGroup->buttons().at(0)->isChecked());
}

// Each row sets a mask and a first text, types some keys and states three results. In text an
// unfilled position is a space; in shown it is the mask's blank character. firstUnfilled is the
// index of the first position that still needs a character, or -1 when there is none.
void ControlsTest::maskEditText_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("firstUnfilled");
    QTest::addColumn<QString>("mask");

    // The mask has three parts: the pattern, a flag and the blank character. In the pattern "C -
    // C" the input positions are indexes 0 and 4, and indexes 1 to 3 are literals. With the flag
    // at 1 the literals are part of the text, so "a - b" has five characters.
    const QString pair = QStringLiteral("C - C;1;_");
    QTest::newRow("empty text leaves both positions unfilled") << ""
                                                               << ""
                                                               << "  -  "
                                                               << "_ - _" << 0 << pair;
    // A space in a text set from code counts as a gap, although a typed space counts as a
    // character. The row "typed space fills its position" is the other half of this rule.
    QTest::newRow("design text of spaces is unfilled too") << "  -  "
                                                           << ""
                                                           << "  -  "
                                                           << "_ - _" << 0 << pair;
    QTest::newRow("text fills the input positions") << "x - y"
                                                    << ""
                                                    << "x - y"
                                                    << "x - y" << -1 << pair;
    // A text set from code is matched by index. Of "xyz", x lands on input position 0, while y and
    // z fall on the literals at 1 and 2 and are dropped; nothing is left for position 4. Typing
    // "xy" would instead have jumped over the literals.
    QTest::newRow("literals in the text are not taken") << "xyz"
                                                        << ""
                                                        << "x -  "
                                                        << "x - _" << 4 << pair;
    QTest::newRow("typing skips the literals") << ""
                                               << "ab"
                                               << "a - b"
                                               << "a - b" << -1 << pair;
    // The space goes to index 0 and x to index 4. The display shows a real space there and not the
    // blank character, and no position counts as unfilled.
    QTest::newRow("typed space fills its position") << ""
                                                    << " x"
                                                    << "  - x"
                                                    << "  - x" << -1 << pair;
    QTest::newRow("one typed character") << ""
                                         << "a"
                                         << "a -  "
                                         << "a - _" << 4 << pair;
    QTest::newRow("a third character finds no position") << ""
                                                         << "abc"
                                                         << "a - b"
                                                         << "a - b" << -1 << pair;
    // The blank character shows as a look-alike once it is a character.
    QTest::newRow("typed blank character fills its position") << ""
                                                              << "_x"
                                                              << "_ - x"
                                                              << "\u2017 - x" << -1 << pair;
    // Unlike a space, the blank character in a text set from code is taken as input. The display
    // swaps it for U+2017, since a plain underscore would look like a gap, while the text keeps
    // the underscore.
    QTest::newRow("blank character in the text fills its position") << "_ - x"
                                                                    << ""
                                                                    << "_ - x"
                                                                    << "\u2017 - x" << -1 << pair;
    // The > turns typed letters into upper case. This pattern has no literal, so the text and the
    // display are the same two letters.
    QTest::newRow("upper case letters, literals not kept") << ""
                                                           << "ab"
                                                           << "AB"
                                                           << "AB" << -1 << ">LL;0;*";
    // The backslash, doubled for C++, makes the dash a literal at index 2. The letter is refused
    // without using up a position, so the 3 after it lands on index 3.
    QTest::newRow("digits skip a letter") << ""
                                          << "12a34"
                                          << "12-34"
                                          << "12-34" << -1 << "00\\-99;1;_";
    // The gaps at indexes 0 and 3 stay in the text as spaces, which keeps the 2 at index 1 and the
    // 4 at index 4. Closing them up would move digits to other positions.
    QTest::newRow("unfilled digits keep their places") << " 2- 4"
                                                       << ""
                                                       << " 2- 4"
                                                       << "_2-_4" << 0 << "00\\-99;1;_";
    // The backslash makes the second L a literal, and the small l is a position that may stay
    // empty: it shows a blank, yet the result is -1. The mask has no parts after the pattern, so
    // the kept literal and the underscore come from defaults.
    QTest::newRow("escaped literal, optional letter unfilled") << ""
                                                               << "a"
                                                               << "aL "
                                                               << "aL_" << -1 << "L\\Ll";
}

void ControlsTest::maskEditText()
{
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(QString, mask);
    auto* maskEdit = component<TMaskEdit>("MaskEdit1");
    // The mask goes first because the text is fitted to the mask in force when it is set. The
    // typing comes last, on top of that text.
    maskEdit->setEditMask(mask);
    maskEdit->setText(initial);
    QTest::keyClicks(maskEdit->widget(), typed);
    QTEST(maskEdit->Text(), "text");
    // The shown text is read from the line edit itself, since Text() gives spaces where the
    // display has blank characters.
    QTEST(static_cast<QLineEdit*>(maskEdit->widget())->displayText(), "shown");
    QTEST(maskEdit->firstUnfilledPosition(), "firstUnfilled");
}

// Each row starts from "x - y" with all of it selected. The clipboard is checked afterwards as
// well, because cut must fill it while paste and delete must leave it alone.
void ControlsTest::maskEditTakesClipboardAndMenuEdits_data()
{
    QTest::addColumn<QString>("clipboard");
    // A context menu command as Qt's own menu names it, or empty for Ctrl+V.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboardAfter");

    // Pasted characters skip the literals as typed ones do, so "ab" gives "a - b". The next row
    // pastes the literals along and must give the same text.
    QTest::newRow("pasted pair without its literal") << "ab"
                                                     << ""
                                                     << "a - b"
                                                     << "ab";
    QTest::newRow("pasted pair with its literal") << "a - b"
                                                  << ""
                                                  << "a - b"
                                                  << "a - b";
    // The paste replaces the whole selection, so the old y goes too and the second position is
    // left unfilled.
    QTest::newRow("pasted single character") << "a"
                                             << "Paste"
                                             << "a -  "
                                             << "a";
    // Cut puts the text on the clipboard with its literals, as "x - y", and leaves the literals
    // standing in the field.
    QTest::newRow("cut leaves both positions unfilled") << ""
                                                        << "Cut"
                                                        << "  -  "
                                                        << "x - y";
    QTest::newRow("delete leaves both positions unfilled") << "kept"
                                                           << "Delete"
                                                           << "  -  "
                                                           << "kept";
}

void ControlsTest::maskEditTakesClipboardAndMenuEdits()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, command);
    auto* maskEdit = component<TMaskEdit>("MaskEdit1");
    auto* field = static_cast<QLineEdit*>(maskEdit->widget());
    maskEdit->setText(QStringLiteral("x - y"));
    QGuiApplication::clipboard()->setText(clipboard);
    field->selectAll();
    if (command.isEmpty()) {
        QTest::keySequence(field, QKeySequence::Paste);
    } else {
        // The caller owns the menu that Qt returns. It is made after the clipboard and the
        // selection are set, because Qt decides while building it which of the commands are
        // enabled.
        const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        const QList<QAction*> actions = menu->actions();
        // An action's text may hold an access-key mark and, after a tab, the shortcut:
        // "Cu&t\tCtrl+X" is cut down to "Cut" before the comparison.
        const auto action = std::find_if(actions.begin(), actions.end(), [&](const QAction* item) {
            return item->text().section(u'\t', 0, 0).remove(u'&') == command;
        });
        // Without this check, a command that the menu lacks would lead to using the end iterator
        // below.
        QVERIFY(action != actions.end());
        (*action)->trigger();
    }
    QTEST(maskEdit->Text(), "text");
    QTEST(QGuiApplication::clipboard()->text(), "clipboardAfter");
}

// Goes through the ways out of an incomplete field: the Tab key and a mouse press on another
// control are both refused with a message, Esc restores the text, and a completed text lets the
// focus go. Each refusal is followed by showForm(), since the next step needs the window active
// again.
void ControlsTest::maskEditRefusesToLoseFocusWhileIncomplete()
{
    auto* maskEdit = component<TMaskEdit>("MaskEdit1");
    QWidget* field = maskEdit->widget();
    QWidget* deleteButton = component<TBitBtn>("BitBtn2")->widget();
    maskEdit->setText(QStringLiteral("x - y"));
    showForm();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Home);
    // Delete at the start of "x - y" empties index 0 and moves nothing up, so the y keeps its
    // place at index 4.
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(maskEdit->Text(), QStringLiteral("  - y"));

    // The box is modal and would block the test, so the key press runs inside a helper that
    // answers each box with the listed button and returns the boxes it saw.
    QList<ShownBox> shown = boxesAnswered({IDOK}, [field] { QTest::keyClick(field, Qt::Key_Tab); });
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.startsWith(platformText(kErrInvalidInput)), qPrintable(shown.first().text));
    // Retried, because the focus may come back to the field only after further events are handled.
    QTRY_COMPARE(m_form->widget()->focusWidget(), field);
    showForm();

    // The press that would have moved the focus never reaches the button.
    shown = boxesAnswered({IDOK}, [deleteButton] { QTest::mouseClick(deleteButton, Qt::LeftButton); });
    QCOMPARE(shown.size(), 1);
    QTRY_COMPARE(m_form->widget()->focusWidget(), field);
    QCOMPARE(m_form->clicks, 0);
    showForm();

    // Esc gives back the text from before the typing; then the focus may go.
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(maskEdit->Text(), QStringLiteral("x - y"));
    QTest::keyClick(field, Qt::Key_Tab);
    // Checks just that the field let go. Which control is next in the tab order is not this test's
    // concern.
    QVERIFY(QApplication::focusWidget() != field);

    // Both positions filled, a space among them: the focus leaves freely.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, QStringLiteral(" z"));
    // The text looks the same as one with an unfilled first position. The click that follows
    // succeeds because the field remembers that this space was typed.
    QCOMPARE(maskEdit->Text(), QStringLiteral("  - z"));
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    QCOMPARE(m_form->clicks, 1);
    QCOMPARE(QApplication::focusWidget(), deleteButton);
}

// The design gives this button no caption and no icon, just Kind = bkOK, so everything checked
// first comes from that kind. Both ways to press it are then tried: Enter in another control and a
// click while the window is modal.
void ControlsTest::okButtonTakesEnterAndClosesWithOk()
{
    auto* okButton = component<TBitBtn>("BitBtn1");
    QCOMPARE(okButton->Caption(), platformText(kTextOk));
    // The line above would also hold if both sides came back empty; the literal proves that the
    // text was found.
    QCOMPARE(okButton->Caption(), QStringLiteral("OK"));
    QVERIFY(okButton->widget()->property("quilmoDefault").toBool());
    QVERIFY(!static_cast<QPushButton*>(okButton->widget())->icon().isNull());

    // Enter in the field goes to the window's default button.
    showForm();
    QWidget* field = component<TMaskEdit>("MaskEdit1")->widget();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_form->ModalResult(), TModalResult::mrOk);

    // Cleared so that the mrOk left from the Enter key cannot pass for the result of the modal
    // run.
    m_form->setModalResult(TModalResult::mrNone);
    // ShowModal() does not return until the window closes, so the click is queued beforehand and
    // runs once the modal event loop has started.
    QTimer::singleShot(0, okButton, [okButton] { okButton->Click(); });
    QCOMPARE(m_form->ShowModal(), TModalResult::mrOk);
}

void ControlsTest::handlersBoundByNameFireOnClick()
{
    auto* deleteButton = component<TBitBtn>("BitBtn2");
    QTest::mouseClick(deleteButton->widget(), Qt::LeftButton);
    QCOMPARE(m_form->clicks, 1);
    // The handler is given the component and not its Qt widget, so handlers can compare the sender
    // with the window's own components.
    QCOMPARE(m_form->lastSender, deleteButton);

    // A label clicks on a left-button release over it, like a button.
    auto* label = component<TLabel>("Label1");
    QWidget* labelWidget = label->widget();
    QTest::mouseClick(labelWidget, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(m_form->clicks, 2);
    QCOMPARE(m_form->lastSender, label);
    // Pressed on the label but released 5 pixels past its right edge: the click is called off. The
    // right button does not count either, so the total stays at 2.
    QTest::mousePress(labelWidget, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(labelWidget, Qt::LeftButton, {}, QPoint(labelWidget->width() + 5, 2));
    QTest::mouseClick(labelWidget, Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(m_form->clicks, 2);

    // A key press handler gets the character typed, Esc included.
    QWidget* okButton = component<TBitBtn>("BitBtn1")->widget();
    // Key_A without Shift arrives as a small a, and Esc arrives as the character 0x1B, which gives
    // the two characters expected below.
    QTest::keyClick(okButton, Qt::Key_A);
    QTest::keyClick(okButton, Qt::Key_Escape);
    QCOMPARE(m_form->keys, QStringLiteral("a\x1b"));
}

void ControlsTest::glyphHoldsNormalAndDisabledImages()
{
    const QIcon icon = static_cast<QPushButton*>(component<TBitBtn>("BitBtn2")->widget())->icon();
    // The scale of 1.0 is stated so that the pixmap has 16 by 16 pixels whatever the scaling of
    // the screen the test runs on.
    const QImage normal = icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), QSize(16, 16));
    QCOMPARE(normal.pixelColor(8, 8), QColor(Qt::red));
    // Blue shows that the second image of the strip was used; the greyed icon that Qt makes for a
    // disabled button would have come from the red one.
    QCOMPARE(disabled.pixelColor(8, 8), QColor(Qt::blue));
    // The bottom-left pixel's colour is the glyph's transparent colour.
    QCOMPARE(normal.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(disabled.pixelColor(15, 15).alpha(), 0);
}

void ControlsTest::imageShowsGifTransparencyOnlyWhenTransparent()
{
    const QByteArray design = "object Form1: TTestForm\n"
                              "  object Image9: TImage\n"
                              "    Picture = 'dot.gif'\n"
                              "    Transparent = False\n"
                              "  end\n"
                              "end\n";
    // Adds a component to the window that init() has already built: the plain reader creates
    // Image9, and the inherited read below then changes one of its properties.
    TReader(design, m_module).ReadRootComponent(m_form);
    auto* image = static_cast<QLabel*>(component<TImage>("Image9")->widget());
    // qRgb() gives full opacity, so this checks the colour and the missing transparency at once.
    QCOMPARE(image->pixmap().toImage().pixel(0, 0), qRgb(10, 200, 30));

    // The copy is needed because replace() changes the byte array it is called on. The image
    // pointer stays in use afterwards, which relies on the second read updating the same
    // component.
    InheritedReader(QByteArray(design).replace("False", "True"), m_module).ReadRootComponent(m_form);
    QCOMPARE(qAlpha(image->pixmap().toImage().pixel(0, 0)), 0);
}

// The entry is placed inside a window named Form2. The expected place is the component's name, a
// dot and the property, so an author can find the faulty line in a large design.
void ControlsTest::designErrorsNameTheProperty_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");

    const QString invalid = QStringLiteral("Invalid property value");
    QTest::newRow("unknown property")
        << QByteArray("object Bevel9: TBevel\n Bogus = 1\nend") << "Bevel9.Bogus"
        << "Property Bogus does not exist";
    QTest::newRow("unknown bevel shape")
        << QByteArray("object Bevel9: TBevel\n Shape = bsRound\nend") << "Bevel9.Shape" << invalid;
    QTest::newRow("unknown button kind")
        << QByteArray("object BitBtn9: TBitBtn\n Kind = bkMaybe\nend") << "BitBtn9.Kind" << invalid;
    // TTestForm has no slot of this name. The error comes while the design is read, not later when
    // the button is clicked.
    QTest::newRow("handler the window lacks")
        << QByteArray("object BitBtn9: TBitBtn\n OnClick = NoSuchHandler\nend") << "BitBtn9.OnClick"
        << invalid;
    // STRINGS is an entry that the module does hold, so this row tests bytes that are no picture
    // and not a missing name.
    QTest::newRow("glyph that is no picture")
        << QByteArray("object BitBtn9: TBitBtn\n Glyph = 'STRINGS'\nend") << "BitBtn9.Glyph" << invalid;
    // The value would be right without the quotes: a style is given as a bare name, and the same
    // word as a string is refused.
    QTest::newRow("combo style as a string")
        << QByteArray("object ComboBox9: TComboBox\n Style = 'csDropDownList'\nend") << "ComboBox9.Style"
        << invalid;
    QTest::newRow("label alignment") << QByteArray("object Label9: TLabel\n Alignment = taJustify\nend")
                                     << "Label9.Alignment" << invalid;
    QTest::newRow("negative timer interval")
        << QByteArray("object Timer9: TTimer\n Interval = -1\nend") << "Timer9.Interval" << invalid;
    // Without an object around it the line belongs to the window, so the error names Form2.
    QTest::newRow("window's own property") << QByteArray(" Bogus = 1") << "Form2.Bogus"
                                           << "Property Bogus does not exist";
    QTest::newRow("radio group columns") << QByteArray("object RadioGroup9: TRadioGroup\n Columns = 0\nend")
                                         << "RadioGroup9.Columns" << invalid;
}

void ControlsTest::designErrorsNameTheProperty()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, where);
    QFETCH(QString, reason);
    const QString message = readingError("object Form2: TTestForm\n" + entry + "\nend\n");
    // The whole message is compared, for example "Error reading Bevel9.Bogus: Property Bogus does
    // not exist".
    QCOMPARE(message, platformText(kErrReadingProperty, where, reason));
}

// Numbers out of range are pulled to the nearest limit and raise no error, unlike the invalid
// values of designErrorsNameTheProperty(). The inputs reach past 32 bits on purpose: -9999999999
// must not wrap round to some ordinary position.
void ControlsTest::sizesInADesignAreBoundedToAScreen()
{
    // A window or picture list this large would take gigabytes of pixels.
    const QByteArray design = "object Form2: TTestForm\n"
                              "  Left = -9999999999\n"
                              "  Width = 30000\n"
                              "  ClientHeight = 2147483647\n"
                              "  Constraints.MinWidth = 40000\n"
                              "  object Bevel9: TBevel\n"
                              "    Left = 2147483000\n"
                              "    Top = 100\n"
                              "    Width = 2147483647\n"
                              "    Height = -5\n"
                              "  end\n"
                              "  object ImageList9: TImageList\n"
                              "    Width = 3000\n"
                              "    Height = 12000\n"
                              "  end\n"
                              "end\n";
    // Built here and not through readingError(), which deletes its window before the sizes could
    // be examined.
    auto* form = new TTestForm(nullptr);
    TReader(design, m_module).ReadRootComponent(form);
    // Left goes to the negative limit, Width and ClientHeight to the positive one, and Top is 0
    // because the design does not give it.
    QCOMPARE(form->bounds(), QRect(-kMaxExtent, 0, kMaxExtent, kMaxExtent));
    QVERIFY(form->widget()->width() <= kMaxExtent && form->widget()->height() <= kMaxExtent);
    QVERIFY(form->widget()->minimumWidth() <= kMaxExtent);
    // Each number is limited by itself: left and width both reach the limit, Top 100 is kept, and
    // the height of -5 becomes 0.
    QCOMPARE(form->component<TBevel>("Bevel9")->bounds(), QRect(kMaxExtent, 100, kMaxExtent, 0));
    // An image list has a much lower limit than a window, as this size applies to each picture in
    // it.
    QCOMPARE(form->component<TImageList>("ImageList9")->size(), QSize(256, 256));
    delete form;
}

// Width and Height count the window's frame, while the client sizes do not: 400 by 300 outside is
// 392 by 273 inside. In the same way 16376 by 16357 in the dialog row is the client size of an
// outer 16384 by 16384.
void ControlsTest::windowsAreHeldToTheAvailableScreen_data()
{
    QTest::addColumn<QByteArray>("properties");
    // The client size the window keeps; empty: the largest the screen holds.
    QTest::addColumn<QSize>("kept");
    // Where the window stays; null: anywhere within the screen.
    QTest::addColumn<QPoint>("place");

    QTest::newRow("a sizeable window of the largest size")
        << QByteArray(" Width = 16384\n Height = 16384\n") << QSize() << QPoint();
    QTest::newRow("a fixed dialog of the largest size")
        << QByteArray(" BorderStyle = bsDialog\n ClientWidth = 16376\n ClientHeight = 16357\n") << QSize()
        << QPoint();
    QTest::newRow("a centred window of the largest size")
        << QByteArray(" Position = poScreenCenter\n Width = 16384\n Height = 16384\n") << QSize() << QPoint();
    // The window itself would fit; it is the minimum that pushes it up. The minimum must be cut to
    // the screen as well, or it would force the window back to the larger size.
    QTest::newRow("a minimum larger than the screen")
        << QByteArray(" Width = 400\n Height = 300\n Constraints.MinWidth = 16384\n"
                      " Constraints.MinHeight = 16384\n")
        << QSize() << QPoint();
    // The size fits the screen, so it must be kept and only the place corrected.
    QTest::newRow("a window placed far past the screen's edges")
        << QByteArray(" Left = 16000\n Top = -16000\n Width = 400\n Height = 300\n") << QSize(392, 273)
        << QPoint();
    QTest::newRow("a window placed far past the other edges")
        << QByteArray(" Left = -16000\n Top = 16000\n Width = 400\n Height = 300\n") << QSize(392, 273)
        << QPoint();
    // The outer right edge falls at 900. Where the screen is narrower than that the window
    // overhangs it, yet enough of its title bar can be reached, so nothing may be moved or shrunk.
    QTest::newRow("a window partly past the edge keeps its size and place")
        << QByteArray(" Left = 500\n Top = 20\n Width = 400\n Height = 300\n") << QSize(392, 273)
        << QPoint(500, 20);
}

void ControlsTest::windowsAreHeldToTheAvailableScreen()
{
    QFETCH(QByteArray, properties);
    QFETCH(QSize, kept);
    QFETCH(QPoint, place);
    const QByteArray design = "object Form2: TTestForm\n" + properties + "end\n";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame is taken off because widget sizes are client sizes: a window of this size fills
    // the available area together with its frame.
    const QSize largest = area.size() - QSize(kFrameWidth, kFrameHeight);
    const QSize expected = kept.isValid() ? kept : largest;
    auto form = std::make_unique<TTestForm>(nullptr);
    // The window's client size and outer rectangle after each step.
    const auto check = [&](const char* when) {
        QWidget* window = form->widget();
        // The frame is added from the same constants that the design's sizes count with, so the
        // result does not depend on the frame the desktop draws.
        const QRect outer(window->pos(), window->size() + QSize(kFrameWidth, kFrameHeight));
        const QString seen = QStringLiteral("%1: %2x%3 at %4,%5, minimum %6x%7")
                                 .arg(QLatin1String(when))
                                 .arg(window->width())
                                 .arg(window->height())
                                 .arg(window->x())
                                 .arg(window->y())
                                 .arg(window->minimumWidth())
                                 .arg(window->minimumHeight());
        QVERIFY2(window->size() == expected, qPrintable(seen));
        QVERIFY2(outer.width() <= area.width() && outer.height() <= area.height(), qPrintable(seen));
        // The title bar is within reach: all its height, half its width.
        const QRect titleBar(outer.topLeft(), QSize(outer.width(), kFrameHeight));
        QVERIFY2(titleBar.top() >= area.top() && titleBar.bottom() <= area.bottom(), qPrintable(seen));
        // Half the width is enough, which is what lets the window of the last row stay partly
        // outside the screen.
        QVERIFY2((titleBar & area).width() >= outer.width() / 2, qPrintable(seen));
        // True when the minimum is no larger than the screen allows in both directions, as
        // bounding it then changes nothing.
        QVERIFY2(window->minimumSize().boundedTo(largest) == window->minimumSize(), qPrintable(seen));
        QVERIFY2(place.isNull() || window->pos() == place, qPrintable(seen));
    };
    TReader(design, m_module).ReadRootComponent(form.get());
    check("read");
    if (QTest::currentTestFailed())
        return;
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form->widget()));
    check("shown");
    if (QTest::currentTestFailed())
        return;
    // A language switch reads the design again into the shown window.
    InheritedReader(design, m_module).ReadRootComponent(form.get());
    check("read again while shown");
}

// A design a little larger than the screen: its controls keep the
// distances the design gives to the window's edges, inside the smaller
// window as on a screen that held it.
void ControlsTest::anchoredControlsFollowAWindowHeldSmaller()
{
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The design asks for 100 pixels more than fits in each direction. With a frame of 8 by 27 and
    // an 800 by 800 area, the client size asked for is 892 by 873 and the one held is 792 by 773.
    const QSize client = area - QSize(kFrameWidth, kFrameHeight) + QSize(100, 100);
    const QByteArray design = QStringLiteral("object Form2: TTestForm\n"
                                             "  ClientWidth = %1\n"
                                             "  ClientHeight = %2\n"
                                             "  object Bevel9: TBevel\n"
                                             "    Left = 8\n"
                                             "    Top = 8\n"
                                             "    Width = %3\n"
                                             "    Height = %4\n"
                                             "    Anchors = [akLeft, akTop, akRight, akBottom]\n"
                                             "  end\n"
                                             "end\n")
                                  .arg(client.width())
                                  .arg(client.height())
                                  .arg(client.width() - 16)
                                  .arg(client.height() - 16)
                                  .toLatin1();
    auto form = std::make_unique<TTestForm>(nullptr);
    TReader(design, m_module).ReadRootComponent(form.get());
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form->widget()));
    const QSize held = form->widget()->size();
    QCOMPARE(held, area - QSize(kFrameWidth, kFrameHeight));
    // The bevel is anchored to all four sides with 8 pixels to each, so it must shrink with the
    // window. In the same example it goes from 876 by 857 to 776 by 757; keeping its designed size
    // would put its right and bottom lines out of sight.
    QCOMPARE(form->component<TBevel>("Bevel9")->widget()->geometry(),
             QRect(8, 8, held.width() - 16, held.height() - 16));
}

// A set as the build host renders one in place of an SVG (16 px at 100 %,
// 125 %, 150 % and 200 %), each picture of its own colour.
void ControlsTest::aPictureSetGivesEachScaleItsPicture()
{
    // Each size divided by 16 is the scale it is meant for: 20 pixels belong to 1.25. The colours
    // tell which picture was chosen, since one scaled from another size would have the right width
    // but the wrong colour.
    const QList<std::pair<int, QColor>> pictures = {
        {16, Qt::red}, {20, Qt::green}, {24, Qt::blue}, {32, Qt::yellow}};
    QByteArray set;
    for (const auto& [size, colour] : pictures) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        QBuffer buffer(&set);
        // Append mode puts the PNG files one after another in the same byte array, which is the
        // form of a set.
        QVERIFY(buffer.open(QIODevice::Append) && image.save(&buffer, "PNG"));
    }
    const QIcon icon = iconFromData(set, QSize(16, 16));
    for (const auto& [size, colour] : pictures) {
        // The size asked for stays 16 by 16 and only the scale changes, so the pixmap's width in
        // pixels is 16 times the scale, 24 at 1.5.
        const QImage drawn = icon.pixmap(QSize(16, 16), size / 16.0).toImage();
        QCOMPARE(drawn.width(), size);
        QCOMPARE(drawn.pixelColor(0, 0), colour);
    }
    // Cut short, the set is none: Qt's readers get the bytes and fail as on any damaged picture.
    QVERIFY(picturesOfSet(set.first(set.size() - 1)).isEmpty());
    // The first PNG ends with the four letters of this chunk's name and a checksum of four bytes,
    // hence the 8.
    QVERIFY(picturesOfSet(set.first(set.indexOf("IEND") + 8)).isEmpty()); // one picture alone
}

void ControlsTest::picturesBeyondTheBudgetAreAnInvalidValue_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("where");

    // The file holds just the start of a picture, so nothing here needs the memory that its stated
    // size calls for. The error is the same one that a file which is no picture gets.
    QTest::newRow("one huge picture")
        << QByteArray("object Image9: TImage\n Picture = 'huge.png'\nend") << "Image9.Picture";
    QTest::newRow("huge glyph") << QByteArray("object BitBtn9: TBitBtn\n Glyph = 'huge.png'\nend")
                                << "BitBtn9.Glyph";
    // Each picture fits; two hundred and some at the largest list size do not.
    QByteArray list = "object ImageList9: TImageList\n Width = 256\n Height = 256\n Pictures.Strings = (";
    // At four bytes a pixel, a 256 by 256 picture takes 256 KiB and 220 of them 55 MiB. The limit
    // must therefore count the pictures of a list together and not one by one.
    for (int i = 0; i < 220; ++i)
        list += " 'dot.svg'";
    list += ")\nend\n";
    QTest::newRow("many pictures in a list") << list << "ImageList9.Pictures.Strings";
}

void ControlsTest::picturesBeyondTheBudgetAreAnInvalidValue()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, where);
#ifdef _WIN32
    // Skips just the row that needs SVG drawing; the rows with the PNG header run on every
    // platform.
    if (entry.contains(".svg"))
        QSKIP("the Windows build draws no SVG: its modules carry the pictures rendered");
#endif
    const QString message = readingError("object Form2: TTestForm\n" + entry + "\nend\n");
    QCOMPARE(message, platformText(kErrReadingProperty, where, QStringLiteral("Invalid property value")));
}

void ControlsTest::longNamesInErrorsAreCutAsMessagesAre()
{
    // The name is part of both the place and the reason, so the uncut message would be over 10000
    // characters long.
    const QString name(5000, u'x');
    const QString message = readingError("object Form2: TTestForm\n " + name.toLatin1() + " = 1\nend\n");
    // The cut message has exactly 1023 characters, and its beginning survives, so it still says
    // which window the error is in.
    QCOMPARE(message.size(), 1023);
    QVERIFY(message.startsWith(u"Error reading Form2.xxx"));
}

// Creates the QApplication before the test object, which initTestCase() and the widgets rely on.
// The moc file is included below because classes with Q_OBJECT are defined in this source file and
// not in a header.
QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
