// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrLabel.h"
#include "Application.h"
#include "LabelTestForm.h"
#include "RegisterControls.h"
#include "StandardClasses.h"

#include <QTest>

#include <memory>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

// Checks TDRLabel in two ways: by drawing it into an image and examining the pixels, and by
// ticking its blinking by hand and reading back the font colour. Labels mostly come from
// labelOfSize, which wraps a few lines of design text in a LabelTestForm; drawn renders such a
// label, and the bounding-box helpers reduce the image to the area of one colour. Pixel tests
// compare resolved RGB values, while blink tests compare the stored TColor values, which may
// differ for colours that look alike. The application object and the class registrations of
// initTestCase must be in place before the first label is made.
QRgb rgb(const char* colorName)
{
    // The name has to be one that colorFromName knows, since its optional result is dereferenced
    // directly.
    return toQColor(*colorFromName(QString::fromLatin1(colorName))).rgb();
}

QImage drawn(const TDRLabel* label)
{
    // RGB32 pixels have an alpha of 255, as qRgb and QColor::rgb give for opaque colours, so they
    // can be compared with ==. grab renders the widget without the window being shown.
    return label->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels that pass the test.
template <typename Test> QRect boundsWhere(const QImage& image, Test test)
{
    // Starts as a null rectangle, which uniting ignores, so the first matching pixel sets the box.
    // If none matches the result stays null and isEmpty() is true.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Only exact matches count; pixels blended at the edges of glyphs are left out.
QRect pixelsOf(const QImage& image, QRgb colour)
{
    return boundsWhere(image, [colour](QRgb pixel) { return pixel == colour; });
}

// Everything drawn over the background.
QRect inkOn(const QImage& image, QRgb background)
{
    return boundsWhere(image, [background](QRgb pixel) { return pixel != background; });
}

// AutoSize is switched off so that the caption cannot change the size. The extra properties are
// appended as they are, so each has to bring its own four-space indent and its closing line break.
LabelTestForm labelOfSize(int width, int height, const QByteArray& properties)
{
    return LabelTestForm("TDRLabel", "    AutoSize = False\n    Width = " + QByteArray::number(width) +
                                         "\n    Height = " + QByteArray::number(height) + "\n" + properties);
}

// A big bold caption, so glyph pixels of the pure colours are plenty.
const QByteArray kBigCaption = "    Caption = 'HI'\n"
                               "    Font.Height = -24\n"
                               "    Font.Style = [fsBold]\n"
                               "    Font.Color = clBlue\n"
                               "    ShadowColor = clRed\n"
                               "    Color = clWhite\n";

} // namespace

// Each test makes its own label, so no colour, timer or blink state passes from one to the next.
class DrLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void madeInCodeGrowsByDeep();
    void deepTakesOnlyOneOrTwo_data();
    void deepTakesOnlyOneOrTwo();

    void frameLiesInsideTheLastColumnAndRow_data();
    void frameLiesInsideTheLastColumnAndRow();
    void shadowIsShiftedByDeep_data();
    void shadowIsShiftedByDeep();
    void fontColourEqualToColorHidesTheCaption();
    void disabledDrawsGreyOverTheShadow();
    void transparentKeepsWhatIsBehind();
    void textAlwaysStartsAtTheTopAndBreaksBetweenWords();
    void accessKeysFollowShowAccelChar();
    void drawsAtMost255Characters();

    void blinkHidesAndShowsTheCaption();
    void blinkAgainKeepsTheSavedColour();
    void hiLoStartsFromTheSavedColourAndAlternates();
    void blinkComparesStoredColours();
    void blinkIntervalDrivesTheTimer();
    void designOrderDecidesTheSavedColour();

private:
    // Made in initTestCase and not with the object, and kept until the test object is destroyed,
    // so the application outlives the labels of the tests.
    std::unique_ptr<TApplication> m_application;
};

void DrLabelTest::initTestCase()
{
    m_application = std::make_unique<TApplication>();
    registerStandardClasses();
    registerControls();
}

void DrLabelTest::madeInCodeGrowsByDeep()
{
    TDRLabel label(nullptr);
    // The constructor adds Deep's one pixel for the shadow in both directions, 65 + 1 by 17 + 1.
    QCOMPARE(label.bounds(), QRect(0, 0, 66, 18));
    QCOMPARE(label.Deep(), 1);
    QCOMPARE(label.HiColor(), clBlue);
    QCOMPARE(label.LoColor(), clNavy);
    QCOMPARE(label.ShadowColor(), clBtnHighlight);
    QCOMPARE(label.BlinkInterval(), 300);
    QCOMPARE(label.Blink(), TDRBlink::blNone);
    QVERIFY(label.Ctl3D());
    // The timer is a child object of the label and follows BlinkInterval, but it stays disabled
    // while Blink is blNone.
    auto* timer = label.findChild<TTimer*>();
    QVERIFY(timer != nullptr);
    QCOMPARE(timer->interval(), 300);
    QVERIFY(!timer->isEnabled());
}

void DrLabelTest::deepTakesOnlyOneOrTwo_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("expected");
    // For the ignored values the expected 1 is what the constructor set.
    QTest::newRow("0 is ignored") << 0 << 1;
    QTest::newRow("2 is taken") << 2 << 2;
    QTest::newRow("3 is ignored") << 3 << 1;
    QTest::newRow("255 is ignored") << 255 << 1;
}

void DrLabelTest::deepTakesOnlyOneOrTwo()
{
    QFETCH(int, written);
    QFETCH(int, expected);
    LabelTestForm window = labelOfSize(40, 20, "    Deep = " + QByteArray::number(written) + "\n");
    auto* label = window.label<TDRLabel>();
    QCOMPARE(label->Deep(), expected);
    // Only the constructor makes room for the shadow.
    QCOMPARE(label->bounds().size(), QSize(40, 20));
}

void DrLabelTest::frameLiesInsideTheLastColumnAndRow_data()
{
    QTest::addColumn<QByteArray>("border");
    QTest::addColumn<QRgb>("topLeft");
    QTest::addColumn<QRgb>("bottomRight");
    QTest::newRow("single") << QByteArray("boSingle") << rgb("clWindowFrame") << rgb("clWindowFrame");
    QTest::newRow("raised") << QByteArray("boRaised") << rgb("clBtnHighlight") << rgb("clBtnShadow");
    // Lowered is raised with its two colours swapped.
    QTest::newRow("lowered") << QByteArray("boLowered") << rgb("clBtnShadow") << rgb("clBtnHighlight");
    // Without a border both colours are the background, so the whole image has to be navy.
    QTest::newRow("none") << QByteArray("boNone") << rgb("clNavy") << rgb("clNavy");
}

void DrLabelTest::frameLiesInsideTheLastColumnAndRow()
{
    QFETCH(QByteArray, border);
    QFETCH(QRgb, topLeft);
    QFETCH(QRgb, bottomRight);
    // T top and left colour, B right and bottom colour, . background.
    const char* const expected[] = {
        "TTTTTTTTB.", //
        "T.......B.", //
        "T.......B.", //
        "T.......B.", //
        "T.......B.", //
        "T.......B.", //
        "T.......B.", //
        "T.......B.", //
        "BBBBBBBBB.", //
        "..........", //
    };
    // In a label of 10 by 10 the frame occupies columns and rows 0 to 8, and column 9 and row 9
    // keep the background. The corners at 8,0 and 0,8 belong to the right and bottom edges, so
    // they take the second colour.
    LabelTestForm window = labelOfSize(10, 10, "    Color = clNavy\n    Border = " + border + "\n");
    const QImage image = drawn(window.label<TDRLabel>());
    QCOMPARE(image.size(), QSize(10, 10));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const char cell = expected[y][x];
            const QRgb colour = cell == 'T' ? topLeft : cell == 'B' ? bottomRight : rgb("clNavy");
            // Compared by hand so that the failure names the pixel.
            if (image.pixel(x, y) != colour)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void DrLabelTest::shadowIsShiftedByDeep_data()
{
    QTest::addColumn<int>("deep");
    QTest::newRow("deep 1") << 1;
    QTest::newRow("deep 2") << 2;
}

void DrLabelTest::shadowIsShiftedByDeep()
{
    QFETCH(int, deep);
    // The caption is pure blue, its shadow pure red and the background white, so each part can be
    // found by its exact colour.
    LabelTestForm window = labelOfSize(80, 40, kBigCaption + "    Deep = " + QByteArray::number(deep) + "\n");
    auto* label = window.label<TDRLabel>();
    const QImage image = drawn(label);
    const QRect text = pixelsOf(image, qRgb(0, 0, 255));
    const QRect shadow = pixelsOf(image, qRgb(255, 0, 0));
    QVERIFY(!text.isEmpty() && !shadow.isEmpty());
    // The text covers the shadow's top-left; its bottom-right edge shows.
    QCOMPARE(shadow.right() - text.right(), deep);
    // With Deep 2, a text whose lowest row is 30 must have a shadow whose lowest row is 32.
    QCOMPARE(shadow.bottom() - text.bottom(), deep);

    // Without Ctl3D the shadow is not drawn at all, so no red may be left.
    label->setCtl3D(false);
    QVERIFY(pixelsOf(drawn(label), qRgb(255, 0, 0)).isEmpty());
}

void DrLabelTest::fontColourEqualToColorHidesTheCaption()
{
    // Shared by the hidden and the look-alike label, so that they differ only in Font.Color.
    const QByteArray framed = "    Caption = 'HI'\n    Border = boRaised\n    Color = clBtnFace\n";
    LabelTestForm hidden = labelOfSize(40, 20, framed + "    Font.Color = clBtnFace\n");
    const QImage image = drawn(hidden.label<TDRLabel>());
    LabelTestForm empty = labelOfSize(40, 20, "    Border = boRaised\n    Color = clBtnFace\n");
    // The image must equal that of a label with no caption at all: the shadow is gone together
    // with the text, and only the frame remains.
    QCOMPARE(image, drawn(empty.label<TDRLabel>()));

    // The same red, green and blue as a value of its own is another colour:
    // the caption is drawn, its shadow showing.
    const QColor face = toQColor(clBtnFace);
    // A TColor keeps red in the lowest byte, then green, then blue. A face of 240, 241, 242 gives
    // 0xF2F1F0, which looks like clBtnFace but is a different stored value.
    const TColor lookAlike = face.red() | face.green() << 8 | face.blue() << 16;
    LabelTestForm shown =
        labelOfSize(40, 20, framed + "    Font.Color = " + QByteArray::number(lookAlike) + "\n");
    QVERIFY(!pixelsOf(drawn(shown.label<TDRLabel>()), rgb("clBtnHighlight")).isEmpty());
    QVERIFY(drawn(shown.label<TDRLabel>()) != image);
}

void DrLabelTest::disabledDrawsGreyOverTheShadow()
{
    LabelTestForm window = labelOfSize(80, 40, kBigCaption + "    Enabled = False\n");
    const QImage image = drawn(window.label<TDRLabel>());
    // The font's blue must give way to the grey of disabled text, while the red shadow is still
    // drawn below it.
    QVERIFY(pixelsOf(image, qRgb(0, 0, 255)).isEmpty());
    QVERIFY(!pixelsOf(image, rgb("clGrayText")).isEmpty());
    QVERIFY(!pixelsOf(image, qRgb(255, 0, 0)).isEmpty());
}

void DrLabelTest::transparentKeepsWhatIsBehind()
{
    LabelTestForm window(
        "TDRLabel",
        "    Left = 10\n    Top = 10\n    AutoSize = False\n    Width = 30\n    Height = 30\n"
        "    Color = clWhite\n    Border = boSingle\n    Transparent = True\n",
        "  Color = clYellow\n");
    // The whole form is grabbed, so positions are the form's: the label covers 10 to 39 in both
    // directions.
    const QImage image = window.form()->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Inside the label the form's yellow shows and not the label's own white, so Color is ignored
    // when Transparent is set.
    QCOMPARE(image.pixel(25, 25), rgb("clYellow"));
    // The frame is still drawn on a transparent label; column 10 is its left edge.
    QCOMPARE(image.pixel(10, 20), rgb("clWindowFrame"));
    // The last column is outside the frame, and not painted either.
    QCOMPARE(image.pixel(39, 20), rgb("clYellow"));
}

void DrLabelTest::textAlwaysStartsAtTheTopAndBreaksBetweenWords()
{
    // Ctl3D is off so that no shadow adds ink below or beside the letters.
    const QByteArray narrow =
        "    Caption = 'HHH HHH'\n    Color = clWhite\n    Font.Color = clBlue\n    Ctl3D = False\n";
    LabelTestForm top = labelOfSize(30, 80, narrow + "    Layout = tlTop\n    WordWrap = True\n");
    LabelTestForm bottom = labelOfSize(30, 80, narrow + "    Layout = tlBottom\n    WordWrap = False\n");
    const QImage image = drawn(top.label<TDRLabel>());
    // The two labels differ in Layout and WordWrap and must still look the same, so neither
    // property has an effect on the drawing.
    QCOMPARE(drawn(bottom.label<TDRLabel>()), image);

    const int lineHeight = QFontMetrics(top.label<TDRLabel>()->widget()->font()).height();
    const QRect text = inkOn(image, rgb("clWhite"));
    // Together these say that the ink starts in the first line and ends in the second: the caption
    // broke once, at the space, and was not pushed down.
    QVERIFY(text.top() < lineHeight);
    QVERIFY(text.bottom() >= lineHeight);
    QVERIFY(text.bottom() < 2 * lineHeight);
}

void DrLabelTest::accessKeysFollowShowAccelChar()
{
    auto image = [](const QByteArray& caption, bool showAccelChar) {
        LabelTestForm window = labelOfSize(80, 20,
                                           "    Caption = '" + caption + "'\n    ShowAccelChar = " +
                                               (showAccelChar ? "True" : "False") + "\n");
        return drawn(window.label<TDRLabel>());
    };
    // With access keys on, && stands for one plain ampersand, so it must match a&b drawn with them
    // off. A single & then marks the b instead of being drawn, which gives a different image.
    QCOMPARE(image("a&&b", true), image("a&b", false));
    QVERIFY(image("a&b", true) != image("a&b", false));
}

void DrLabelTest::drawsAtMost255Characters()
{
    // The 255th and the 256th characters are both letters.
    const QByteArray text = "xx" + QByteArray("abcd ").repeated(60);
    // The text has 2 + 60 * 5 = 302 characters. The leading xx moves the cut between two letters:
    // index 254 is 252 past it, and 252 mod 5 is 2, the c. Without the xx index 254 would be a
    // space, and dropping a space could go unnoticed.
    QCOMPARE(text.mid(254, 2), QByteArray("cd"));
    auto image = [](const QByteArray& caption) {
        LabelTestForm window = labelOfSize(200, 400, "    Caption = '" + caption + "'\n");
        return drawn(window.label<TDRLabel>());
    };
    const QImage first255 = image(text.left(255));
    QCOMPARE(image(text), first255);
    // Guards the comparison above: one character fewer must change the image, so the 255th
    // character really is drawn.
    QVERIFY(image(text.left(254)) != first255);
}

void DrLabelTest::blinkHidesAndShowsTheCaption()
{
    LabelTestForm window = labelOfSize(40, 20, "    Caption = 'HI'\n");
    auto* label = window.label<TDRLabel>();
    auto* timer = label->findChild<TTimer*>();
    QCOMPARE(label->font().color, clWindowText);
    QCOMPARE(label->color(), clBtnFace);

    // Switching blinking on leaves the colour alone; only ticks change it. They are called
    // directly here and no message loop runs in between, so the timer cannot add ticks of its own.
    label->setBlink(TDRBlink::blBlink);
    QVERIFY(timer->isEnabled());
    QCOMPARE(label->font().color, clWindowText);
    label->BlinkTimerTick();
    // The caption is hidden by giving the font the label's Color; the next tick puts the saved
    // colour back.
    QCOMPARE(label->font().color, clBtnFace);
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, clWindowText);
    // Leaves the caption hidden, so that the switch to blNone below has something to restore.
    label->BlinkTimerTick();

    label->setBlink(TDRBlink::blNone);
    QCOMPARE(label->font().color, clWindowText);
    QVERIFY(!timer->isEnabled());
}

void DrLabelTest::blinkAgainKeepsTheSavedColour()
{
    LabelTestForm window = labelOfSize(40, 20, "    Caption = 'HI'\n    Font.Color = clRed\n");
    auto* label = window.label<TDRLabel>();
    label->setBlink(TDRBlink::blBlink);
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, clBtnFace);
    // Set again while the caption is hidden. If the current colour were saved now, it would be
    // clBtnFace, and the caption would never come back.
    label->setBlink(TDRBlink::blBlink);
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, clRed);

    // Straight from blHiLo to blBlink saves what the alternation set last.
    label->setBlink(TDRBlink::blHiLo);
    label->BlinkTimerTick();
    // The first alternating tick shows HiColor, which is clBlue by default.
    QCOMPARE(label->font().color, clBlue);
    label->setBlink(TDRBlink::blBlink);
    // One tick hides the caption and the second shows it again in the colour saved by the switch,
    // now blue and no longer red.
    label->BlinkTimerTick();
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, clBlue);
}

void DrLabelTest::hiLoStartsFromTheSavedColourAndAlternates()
{
    LabelTestForm window = labelOfSize(40, 20, "    HiColor = clLime\n    LoColor = clMaroon\n");
    auto* label = window.label<TDRLabel>();
    TFont font = label->font();
    font.color = colorFromName("clPurple").value();
    // Changing the font does not change the saved colour: blHiLo below starts from clWindowText
    // and not from purple.
    label->setFont(font);

    label->setBlink(TDRBlink::blHiLo);
    QCOMPARE(label->font().color, clWindowText);
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, colorFromName("clLime").value());
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, colorFromName("clMaroon").value());
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, colorFromName("clLime").value());

    // Already showing HiColor when the ticks start: LoColor comes first.
    label->setBlink(TDRBlink::blNone);
    // Makes HiColor equal to the saved colour. A tick goes to LoColor when HiColor is already
    // showing, so the first one must give maroon.
    label->setHiColor(clWindowText);
    label->setBlink(TDRBlink::blHiLo);
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, colorFromName("clMaroon").value());
}

void DrLabelTest::blinkComparesStoredColours()
{
    // A font colour that looks like Color but is stored otherwise is not the
    // hidden state: the tick hides the caption.
    const QColor face = toQColor(clBtnFace);
    // Builds the face colour as plain red, green and blue, red in the lowest byte, which is not
    // the stored value of clBtnFace.
    const TColor lookAlike = face.red() | face.green() << 8 | face.blue() << 16;
    LabelTestForm window = labelOfSize(40, 20, "    Font.Color = " + QByteArray::number(lookAlike) + "\n");
    auto* label = window.label<TDRLabel>();
    label->setBlink(TDRBlink::blBlink);
    label->BlinkTimerTick();
    // If the colours were compared by their looks, this tick would take the caption for hidden and
    // put the look-alike back.
    QCOMPARE(label->font().color, clBtnFace);
    label->BlinkTimerTick();
    QCOMPARE(label->font().color, lookAlike);
}

void DrLabelTest::blinkIntervalDrivesTheTimer()
{
    LabelTestForm window = labelOfSize(40, 20, "    Blink = blHiLo\n");
    auto* label = window.label<TDRLabel>();
    auto* timer = label->findChild<TTimer*>();
    QVERIFY(timer->isRunning());
    label->setBlinkInterval(0);
    // An interval of 0 stops the timer, but Blink keeps its mode, so a later interval starts it
    // again without setBlink.
    QVERIFY(!timer->isRunning());
    QCOMPARE(label->Blink(), TDRBlink::blHiLo);
    label->setBlinkInterval(20);
    QCOMPARE(timer->interval(), 20);
    QVERIFY(timer->isRunning());
    // Through the message loop, as the running program sees it.
    QTRY_COMPARE(label->font().color, clBlue);
}

void DrLabelTest::designOrderDecidesTheSavedColour()
{
    // The design's font comes before Blink: blBlink saves it, blHiLo puts
    // the colour saved at construction over it.
    LabelTestForm blinking = labelOfSize(40, 20, "    Font.Color = clRed\n    Blink = blBlink\n");
    auto* blinkLabel = blinking.label<TDRLabel>();
    QCOMPARE(blinkLabel->font().color, clRed);
    // Two ticks, one to hide and one to show, bring out the saved colour, which has to be the
    // design's red.
    blinkLabel->BlinkTimerTick();
    blinkLabel->BlinkTimerTick();
    QCOMPARE(blinkLabel->font().color, clRed);

    LabelTestForm alternating = labelOfSize(40, 20, "    Font.Color = clRed\n    Blink = blHiLo\n");
    // Read before any tick: the design set red first, and blHiLo then replaced it with
    // clWindowText.
    QCOMPARE(alternating.label<TDRLabel>()->font().color, clWindowText);
}

// The macro creates the QApplication before the test object, so it already exists when
// initTestCase makes the TApplication.
QTEST_MAIN(DrLabelTest)
#include "DrLabelTest.moc"
