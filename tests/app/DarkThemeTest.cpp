// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "Colors.h"
#include "ProgramWindowsTest.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "about.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QMenuBar>
#include <QTest>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

// A dark desktop's palette, as GTK's dark Adwaita gives it to Qt: light
// text on dark faces, the link colour left at its default.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEC));
    palette.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
    palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEC));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEC));
    palette.setColor(QPalette::Light, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// How the drawn text of a widget stands out on its face: the face is the
// commonest colour of the picture, the text the colour farthest from it.
double drawnContrast(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    // Keyed by exact pixel value: a blended pixel at the edge of a letter counts as a colour of
    // its own, so the flat face gathers the highest count.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // QHash::value gives 0 for a key it lacks, so this starting value loses to the first colour
    // met. With 900 pixels of one grey and 40 of one white, the grey ends as the face in whatever
    // order the hash yields them.
    QRgb face = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(face))
            face = it.key();
    }
    // A colour against itself has the ratio 1, so a widget that draws no text ends at 1 instead of
    // at a figure that looks readable.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(face)));
    return best;
}

} // namespace

// Builds the program's windows under a dark desktop palette and checks that text can still be read
// on its background. One test gives readableOn() pairs of colours; the others measure real
// widgets, by the pixels they draw or by the palette they hold. Every check uses the same limit,
// kReadableContrast. The windows are created once, in initTestCase(), and shared by the tests
// after it.
class DarkThemeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before the windows exist, so that they are built under the dark palette as on a dark
        // desktop.
        QApplication::setPalette(darkPalette());
        QVERIFY(CreateProgramWindows());
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1->widget()));
    }

    void readableColoursStayAndOthersMoveJustEnough_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<bool>("kept");
        QTest::newRow("black on the bars' face is kept")
            << QColor(Qt::black) << QColor(0xE2, 0xE1, 0xDB) << true;
        // By the WCAG formula this pair has a ratio of about 1.1: the desktop's light text on the
        // design's light bar all but vanishes.
        QTest::newRow("near-white on the bars' face")
            << QColor(0xEE, 0xEE, 0xEC) << QColor(0xE2, 0xE1, 0xDB) << false;
        QTest::newRow("navy on dark grey") << QColor(0, 0, 0x80) << QColor(0x35, 0x35, 0x35) << false;
        // About 4.0 by the same formula, so a colour that looks strong can still miss the limit
        // narrowly.
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << false;
        // White reaches about 4.48 on this grey and black about 4.69. White cannot get any
        // lighter, so the text has to cross to the dark side.
        QTest::newRow("white on the worst grey for both")
            << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << false;
        QTest::newRow("text equal to its face")
            << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << false;
    }

    void readableColoursStayAndOthersMoveJustEnough()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, face);
        QFETCH(bool, kept);
        const QColor shown = readableOn(text, face);
        QVERIFY2(contrastRatio(shown, face) >= kReadableContrast, qPrintable(shown.name()));
        // A pair that already reads must come back unchanged, and one that does not must come back
        // different; a function that replaced every colour would fail here.
        QCOMPARE(shown == text, kept);
        // Moved towards black or white, never to another hue: navy stays blue.
        if (text.blue() > text.red())
            QVERIFY2(shown.blue() > shown.red(), qPrintable(shown.name()));
    }

    void menuBarTextReadsOnTheDesignsLightFace()
    {
        QMenuBar* bar = Form1->ActionMainMenuBar1->menuBar();
        // Checked before the contrast: a bar that took the desktop's dark face would pass that
        // check with light text and yet lose its design.
        QCOMPARE(bar->palette().color(QPalette::Window), QColor(0xE2, 0xE1, 0xDB));
        QVERIFY2(drawnContrast(bar) >= kReadableContrast, qPrintable(QString::number(drawnContrast(bar))));
    }

    void editorListReads()
    {
        Form2->Show(); // fills the list
        auto* list = qobject_cast<QComboBox*>(Form2->ComboBox1->widget());
        QVERIFY(list != nullptr && list->count() > 0);
        QVERIFY2(drawnContrast(list) >= kReadableContrast, qPrintable(QString::number(drawnContrast(list))));
        // The drop-down list is a widget of its own and is closed at this point, so its colours
        // are read from its palette and not from a picture of the combo box.
        const QPalette items = list->view()->palette();
        QVERIFY(contrastRatio(items.color(QPalette::Text), items.color(QPalette::Base)) >= kReadableContrast);
        Form2->Hide();
    }

    void aboutLabelsRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mail link") << "DRLabel1";
        QTest::newRow("web link") << "URLLabel1";
        QTest::newRow("version") << "Label2";
    }

    void aboutLabelsRead()
    {
        QFETCH(QString, name);
        // qobject_cast gives null for a null pointer as well as for another class, so the one
        // check below covers a missing name and a component that is no TControl.
        auto* label = qobject_cast<TControl*>(About_Form->findComponent(name));
        QVERIFY(label != nullptr);
        // grab() also paints a widget that is not on the screen, so About_Form need not be shown.
        const double contrast = drawnContrast(label->widget());
        QVERIFY2(contrast >= kReadableContrast, qPrintable(QString::number(contrast)));
    }
};

int main(int argc, char** argv)
{
    return runProgramWindowsTest<DarkThemeTest>(argc, argv);
}

#include "DarkThemeTest.moc"
